#pragma once
// libmpv, opened with dlopen the first time a media engine needs it: loading it (ffmpeg and all
// its codec libraries) costs more than the rest of start-up, and most sessions show a list
// long before they play anything. The program does not link libmpv; the functions it calls
// are resolved here into one table, so no symbol of mpv's own name exists in the program.
//
// Only built with libmpv's headers (QUILLON_HAVE_MPV).
#include <QString>

#include <mpv/client.h>
#include <mpv/render.h>

namespace quillon::engines {

// The libmpv functions the engines call, named as in libmpv without the "mpv_" prefix.
struct MpvApi {
    decltype(&::mpv_create) create;
    decltype(&::mpv_initialize) initialize;
    decltype(&::mpv_terminate_destroy) terminate_destroy;
    decltype(&::mpv_set_option_string) set_option_string;
    decltype(&::mpv_set_option) set_option;
    decltype(&::mpv_observe_property) observe_property;
    decltype(&::mpv_set_wakeup_callback) set_wakeup_callback;
    decltype(&::mpv_command_async) command_async;
    decltype(&::mpv_command_ret) command_ret;
    decltype(&::mpv_set_property_async) set_property_async;
    decltype(&::mpv_get_property_async) get_property_async;
    decltype(&::mpv_free_node_contents) free_node_contents;
    decltype(&::mpv_wait_event) wait_event;
    decltype(&::mpv_error_string) error_string;
    decltype(&::mpv_render_context_create) render_context_create;
    decltype(&::mpv_render_context_set_update_callback) render_context_set_update_callback;
    decltype(&::mpv_render_context_update) render_context_update;
    decltype(&::mpv_render_context_render) render_context_render;
    decltype(&::mpv_render_context_report_swap) render_context_report_swap;
    decltype(&::mpv_render_context_free) render_context_free;
};

// The table, loading the library on the first call (any thread; later calls return at once).
// Null when the library or one of its functions cannot be found; the reason is in
// mpvLoadError(). The library stays loaded for the life of the process.
//
// The library is found by the name the build saw (its soname), then by the older and the
// unversioned names. QUILLON_MPV_LIBRARY, when set, is the only name tried.
const MpvApi* mpvApi();

// Whether mpvApi() has been called (and so the library been looked for).
bool mpvLoadAttempted();

// Why mpvApi() is null; empty when it is not (or has not been called).
QString mpvLoadError();

} // namespace quillon::engines
