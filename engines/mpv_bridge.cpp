#include "engines/mpv_bridge.h"

#include <QByteArray>
#include <QMetaObject>

#include <clocale>
#include <utility>
#include <vector>

#ifdef QUILLON_HAVE_MPV
#include "engines/mpv_library.h"
#endif

namespace quillon::engines {

#ifdef QUILLON_HAVE_MPV

namespace {

struct Observed {
    const char* name;
    mpv_format format;
};

// Every property an engine reads. Positions change with every frame; the engines only cache
// them, so no signal fan-out has to be throttled further down.
constexpr Observed kObserved[] = {
    {"time-pos", MPV_FORMAT_DOUBLE},
    {"duration", MPV_FORMAT_DOUBLE},
    {"pause", MPV_FORMAT_FLAG},
    {"eof-reached", MPV_FORMAT_FLAG},
    {"idle-active", MPV_FORMAT_FLAG},
    {"speed", MPV_FORMAT_DOUBLE},
    {"width", MPV_FORMAT_INT64},
    {"height", MPV_FORMAT_INT64},
    {"container-fps", MPV_FORMAT_DOUBLE},
    {"estimated-vf-fps", MPV_FORMAT_DOUBLE},
    {"frame-drop-count", MPV_FORMAT_INT64},
    {"decoder-frame-drop-count", MPV_FORMAT_INT64},
    {"vo-delayed-frame-count", MPV_FORMAT_INT64},
};

// Options for a player that lives inside our window: no window, terminal, config files,
// scripts, key bindings or on-screen controls of its own.
const char* const kOptions[][2] = {
    {"vo", "libmpv"},
    {"config", "no"},
    {"terminal", "no"},
    {"msg-level", "all=no"},
    {"load-scripts", "no"},
    {"osc", "no"},
    {"ytdl", "no"},
    {"input-default-bindings", "no"},
    {"input-vo-keyboard", "no"},
    {"osd-level", "0"},
    {"idle", "yes"},
    {"keep-open", "yes"}, // the last frame stays and eof-reached tells the end
    {"pause", "yes"},     // loading never starts playback by itself
    {"hwdec", "auto-safe"},
    {"video-timing-offset", "0"}, // render as soon as a frame is due; we never wait in render
    {"audio-client-name", "Quillon"},
    {"screenshot-format", "png"},
};

QVariant fromNode(const mpv_event_property* p) {
    if (!p->data)
        return {};
    switch (p->format) {
    case MPV_FORMAT_DOUBLE:
        return *static_cast<double*>(p->data);
    case MPV_FORMAT_FLAG:
        return *static_cast<int*>(p->data) != 0;
    case MPV_FORMAT_INT64:
        return qlonglong(*static_cast<int64_t*>(p->data));
    case MPV_FORMAT_STRING:
        return QString::fromUtf8(*static_cast<char**>(p->data));
    default:
        return {};
    }
}

} // namespace

MpvBridge::MpvBridge(QObject* parent) : QObject(parent) {}

bool MpvBridge::start() {
    if (handle_ || startTried_)
        return handle_ != nullptr;
    startTried_ = true;
    const MpvApi* mpv = mpvApi();
    if (!mpv) {
        startError_ = mpvLoadError();
        return false;
    }
    // libmpv refuses to start unless numbers are formatted the C way.
    std::setlocale(LC_NUMERIC, "C");
    mpv_handle* h = mpv->create();
    if (!h) {
        startError_ = QStringLiteral("mpv_create failed");
        return false;
    }
    for (const auto& o : kOptions)
        mpv->set_option_string(h, o[0], o[1]);
    // Tests and machines without a sound card pick the audio output through the environment.
    const QByteArray ao = qgetenv("QUILLON_MPV_AO");
    mpv->set_option_string(h, "ao", ao.isEmpty() ? "pulse,alsa,null" : ao.constData());
    const int init = mpv->initialize(h);
    if (init < 0) {
        startError_ = QString::fromUtf8(mpv->error_string(init));
        mpv->terminate_destroy(h);
        return false;
    }
    handle_ = h;
    for (const Observed& o : kObserved)
        mpv->observe_property(h, 0, o.name, o.format);
    mpv->set_wakeup_callback(
        h,
        [](void* ctx) {
            auto* self = static_cast<MpvBridge*>(ctx);
            if (!self->drainQueued_.exchange(true))
                QMetaObject::invokeMethod(
                    self, [self] { self->drain(); }, Qt::QueuedConnection);
        },
        this);
    // What was set while there was no instance, in the order it was set. Asynchronous requests
    // are carried out in the order they are made, so these land before any file is loaded.
    const auto pending = std::exchange(pending_, {});
    for (const auto& [name, value] : pending)
        applyProperty(name.constData(), value);
    return true;
}

MpvBridge::~MpvBridge() {
    if (!handle_)
        return;
    const MpvApi* mpv = mpvApi();
    mpv->set_wakeup_callback(handle_, nullptr, nullptr);
    mpv->terminate_destroy(handle_);
    handle_ = nullptr;
}

void MpvBridge::command(const QStringList& args) {
    std::vector<QByteArray> bytes;
    bytes.reserve(args.size());
    for (const QString& a : args)
        bytes.push_back(a.toUtf8());
    commandBytes(bytes);
}

void MpvBridge::commandBytes(const std::vector<QByteArray>& bytes) {
    if (!handle_)
        return;
    std::vector<const char*> argv;
    for (const QByteArray& b : bytes)
        argv.push_back(b.constData());
    argv.push_back(nullptr);
    mpvApi()->command_async(handle_, 0, argv.data());
}

void MpvBridge::setProperty(const char* name, const QVariant& value) {
    if (handle_) {
        applyProperty(name, value);
        return;
    }
    const QByteArray key(name);
    pending_.removeIf([&](const QPair<QByteArray, QVariant>& p) { return p.first == key; });
    pending_.append({key, value});
}

void MpvBridge::applyProperty(const char* name, const QVariant& value) {
    const MpvApi* mpv = mpvApi();
    switch (value.typeId()) {
    case QMetaType::Bool: {
        int flag = value.toBool() ? 1 : 0;
        mpv->set_property_async(handle_, 0, name, MPV_FORMAT_FLAG, &flag);
        break;
    }
    case QMetaType::Int:
    case QMetaType::LongLong: {
        int64_t v = value.toLongLong();
        mpv->set_property_async(handle_, 0, name, MPV_FORMAT_INT64, &v);
        break;
    }
    case QMetaType::Double: {
        double v = value.toDouble();
        mpv->set_property_async(handle_, 0, name, MPV_FORMAT_DOUBLE, &v);
        break;
    }
    default: {
        QByteArray s = value.toString().toUtf8();
        const char* p = s.constData();
        mpv->set_property_async(handle_, 0, name, MPV_FORMAT_STRING, &p);
        break;
    }
    }
}

void MpvBridge::requestProperties(const QStringList& names, quint64 tag) {
    if (!handle_)
        return;
    for (const QString& name : names) {
        mpv_format format = MPV_FORMAT_STRING;
        for (const Observed& o : kObserved) {
            if (name == QLatin1String(o.name))
                format = o.format;
        }
        mpvApi()->get_property_async(handle_, tag, name.toUtf8().constData(), format);
    }
}

QImage MpvBridge::screenshotRaw() {
    if (!handle_)
        return {};
    const char* args[] = {"screenshot-raw", "video", nullptr};
    mpv_node result;
    if (mpvApi()->command_ret(handle_, args, &result) < 0)
        return {};
    QImage image;
    if (result.format == MPV_FORMAT_NODE_MAP) {
        int64_t w = 0, h = 0, stride = 0;
        QByteArray format;
        const mpv_byte_array* data = nullptr;
        const mpv_node_list* map = result.u.list;
        for (int i = 0; i < map->num; ++i) {
            const QByteArray key = map->keys[i];
            const mpv_node& v = map->values[i];
            if (key == "w")
                w = v.u.int64;
            else if (key == "h")
                h = v.u.int64;
            else if (key == "stride")
                stride = v.u.int64;
            else if (key == "format")
                format = v.u.string;
            else if (key == "data" && v.format == MPV_FORMAT_BYTE_ARRAY)
                data = v.u.ba;
        }
        // "bgr0" is exactly the byte order of QImage::Format_RGB32 on little-endian machines.
        if (data && format == "bgr0" && w > 0 && h > 0 && stride >= w * 4 &&
            data->size >= size_t(stride * h)) {
            image = QImage(static_cast<const uchar*>(data->data), int(w), int(h), int(stride),
                           QImage::Format_RGB32)
                        .copy();
        }
    }
    mpvApi()->free_node_contents(&result);
    return image;
}

void MpvBridge::drain() {
    drainQueued_ = false;
    if (!handle_)
        return;
    while (true) {
        mpv_event* e = mpvApi()->wait_event(handle_, 0);
        if (e->event_id == MPV_EVENT_NONE)
            break;
        handleEvent(e);
    }
}

void MpvBridge::handleEvent(void* raw) {
    auto* e = static_cast<mpv_event*>(raw);
    switch (e->event_id) {
    case MPV_EVENT_PROPERTY_CHANGE: {
        auto* p = static_cast<mpv_event_property*>(e->data);
        const QString name = QString::fromLatin1(p->name);
        const QVariant value = fromNode(p);
        cache_.insert(name, value);
        emit propertyChanged(name, value);
        break;
    }
    case MPV_EVENT_GET_PROPERTY_REPLY: {
        auto* p = static_cast<mpv_event_property*>(e->data);
        const QString name = QString::fromLatin1(p->name);
        const QVariant value = e->error >= 0 ? fromNode(p) : QVariant();
        cache_.insert(name, value);
        emit propertyReply(e->reply_userdata, name, value);
        break;
    }
    case MPV_EVENT_START_FILE:
        emit startFile(static_cast<mpv_event_start_file*>(e->data)->playlist_entry_id);
        break;
    case MPV_EVENT_FILE_LOADED:
        emit fileLoaded();
        break;
    case MPV_EVENT_PLAYBACK_RESTART:
        emit playbackRestart();
        break;
    case MPV_EVENT_END_FILE: {
        auto* end = static_cast<mpv_event_end_file*>(e->data);
        const QString text = end->reason == MPV_END_FILE_REASON_ERROR
                                 ? QString::fromUtf8(mpvApi()->error_string(end->error))
                                 : QString();
        emit endFile(int(end->reason), text, end->playlist_entry_id, end->playlist_insert_id,
                     end->playlist_insert_num_entries);
        break;
    }
    default:
        break;
    }
}

#else // no libmpv in this build

MpvBridge::MpvBridge(QObject* parent) : QObject(parent) {}
MpvBridge::~MpvBridge() = default;
bool MpvBridge::start() {
    startError_ = QStringLiteral("built without libmpv");
    return false;
}
void MpvBridge::command(const QStringList&) {}
void MpvBridge::commandBytes(const std::vector<QByteArray>&) {}
void MpvBridge::setProperty(const char*, const QVariant&) {}
void MpvBridge::applyProperty(const char*, const QVariant&) {}
void MpvBridge::requestProperties(const QStringList&, quint64) {}
QImage MpvBridge::screenshotRaw() {
    return {};
}
void MpvBridge::drain() {}
void MpvBridge::handleEvent(void*) {}

#endif

} // namespace quillon::engines
