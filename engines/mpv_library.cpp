#ifdef QUILLON_HAVE_MPV

#include "engines/mpv_library.h"

#include <QByteArray>
#include <QStringList>

#include <dlfcn.h>

#include <atomic>
#include <mutex>

#ifndef QUILLON_MPV_SONAME
#define QUILLON_MPV_SONAME "libmpv.so.2"
#endif

namespace quillon::engines {

namespace {

struct Loaded {
    MpvApi api{};
    bool ok = false;
    QString error;
};

std::once_flag g_once;
std::atomic<bool> g_attempted{false};
Loaded g_loaded;

template <typename F> bool resolve(void* lib, const char* name, F& slot, QStringList& missing) {
    slot = reinterpret_cast<F>(dlsym(lib, name));
    if (!slot)
        missing << QString::fromLatin1(name);
    return slot != nullptr;
}

void load() {
    QList<QByteArray> names;
    const QByteArray forced = qgetenv("QUILLON_MPV_LIBRARY");
    if (!forced.isEmpty())
        names << forced;
    else
        names << QByteArray(QUILLON_MPV_SONAME) << "libmpv.so.2" << "libmpv.so.1" << "libmpv.so";

    void* lib = nullptr;
    QStringList tried;
    for (const QByteArray& name : names) {
        // Local: the library's symbols must not resolve anything else in the process.
        lib = dlopen(name.constData(), RTLD_NOW | RTLD_LOCAL);
        if (lib)
            break;
        tried << QString::fromLocal8Bit(dlerror());
    }
    if (!lib) {
        g_loaded.error = tried.join(QStringLiteral("; "));
        return;
    }

    MpvApi& a = g_loaded.api;
    QStringList missing;
    resolve(lib, "mpv_create", a.create, missing);
    resolve(lib, "mpv_initialize", a.initialize, missing);
    resolve(lib, "mpv_terminate_destroy", a.terminate_destroy, missing);
    resolve(lib, "mpv_set_option_string", a.set_option_string, missing);
    resolve(lib, "mpv_set_option", a.set_option, missing);
    resolve(lib, "mpv_observe_property", a.observe_property, missing);
    resolve(lib, "mpv_set_wakeup_callback", a.set_wakeup_callback, missing);
    resolve(lib, "mpv_command_async", a.command_async, missing);
    resolve(lib, "mpv_command_ret", a.command_ret, missing);
    resolve(lib, "mpv_set_property_async", a.set_property_async, missing);
    resolve(lib, "mpv_get_property_async", a.get_property_async, missing);
    resolve(lib, "mpv_free_node_contents", a.free_node_contents, missing);
    resolve(lib, "mpv_wait_event", a.wait_event, missing);
    resolve(lib, "mpv_error_string", a.error_string, missing);
    resolve(lib, "mpv_render_context_create", a.render_context_create, missing);
    resolve(lib, "mpv_render_context_set_update_callback", a.render_context_set_update_callback,
            missing);
    resolve(lib, "mpv_render_context_update", a.render_context_update, missing);
    resolve(lib, "mpv_render_context_render", a.render_context_render, missing);
    resolve(lib, "mpv_render_context_report_swap", a.render_context_report_swap, missing);
    resolve(lib, "mpv_render_context_free", a.render_context_free, missing);
    if (!missing.isEmpty()) {
        g_loaded.error = QStringLiteral("libmpv lacks %1").arg(missing.join(QStringLiteral(", ")));
        dlclose(lib);
        g_loaded.api = MpvApi{};
        return;
    }
    g_loaded.ok = true;
}

} // namespace

const MpvApi* mpvApi() {
    std::call_once(g_once, [] {
        load();
        g_attempted = true;
    });
    return g_loaded.ok ? &g_loaded.api : nullptr;
}

bool mpvLoadAttempted() {
    return g_attempted;
}

QString mpvLoadError() {
    return g_attempted ? g_loaded.error : QString();
}

} // namespace quillon::engines

#endif // QUILLON_HAVE_MPV
