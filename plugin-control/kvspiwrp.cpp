#include "plugin-control/kvspiwrp.h"

#include "plugin-control/dib.h"
#include "plugin-control/spi_api.h"
#include "platform/registry.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QPainter>

#include <dlfcn.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

namespace quillon {

namespace {

constexpr int kCacheSize = 3;
constexpr int kMaxFileTypes = 100;
constexpr int kInfoBuffer = 256;
constexpr int kSavedPathMax = 277;
constexpr int kReadValueMax = 309; // a 310-byte buffer with its terminating zero

bool samePath(const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

QString pluginText(const char* buf, int size) {
    const int n = int(strnlen(buf, size_t(size)));
    return QString::fromUtf8(buf, n);
}

QPainter* painterOf(quintptr hdc) {
    return reinterpret_cast<QPainter*>(hdc);
}

QPainter::CompositionMode modeFor(uint32_t rop) {
    switch (rop) {
    case 0x00EE0086: return QPainter::RasterOp_SourceOrDestination;  // SRCPAINT
    case 0x008800C6: return QPainter::RasterOp_SourceAndDestination; // SRCAND
    case 0x00660046: return QPainter::RasterOp_SourceXorDestination; // SRCINVERT
    case 0x00330008: return QPainter::RasterOp_NotSource;            // NOTSRCCOPY
    default: return QPainter::CompositionMode_Source;                // SRCCOPY and the rest
    }
}

} // namespace

struct KvSPIWrp::Loaded {
    QString path;
    void* module = nullptr;
    SpiGetPluginInfo getPluginInfo = nullptr;
    SpiGetPicture getPicture = nullptr;
    SpiGetPicture getPreview = nullptr;
    SpiGetPictureInfo getPictureInfo = nullptr;
    SpiConfigurationDlg configurationDlg = nullptr;
    ~Loaded() {
        if (module)
            dlclose(module);
    }
};

// StretchDIBits with COLORONCOLOR: nearest pixels, no smoothing.
void kvspiwrpDraw(quintptr hdc, const QImage& img, const QRect& dest, const QRect& source,
                  int32_t rop) {
    QPainter* p = painterOf(hdc);
    if (!p || !p->isActive() || img.isNull())
        return;
    p->save();
    p->setRenderHint(QPainter::SmoothPixmapTransform, false);
    p->setCompositionMode(modeFor(rop == 0 ? 0x00CC0020u : uint32_t(rop)));
    p->drawImage(dest, img, source);
    p->restore();
}

void KvSPIWrp::draw(quintptr hdc, const DibView& dib, const QRect& dest, const QRect& source,
                    int32_t rop) {
    if (drawHook)
        drawHook(dib, dest, source, rop);
    else
        kvspiwrpDraw(hdc, dibToImage(dib), dest, source, rop);
}

KvSPIWrp::KvSPIWrp() : registryPath_(RegistryStore::defaultPath()) {}

KvSPIWrp::~KvSPIWrp() {
    freeDecoded();
    qDeleteAll(cache_);
    cache_.clear();
    registered_.clear();
    cur_.types.clear();
}

void KvSPIWrp::setRegistryPath(const QString& path) {
    registryPath_ = path;
    memoryStore_.reset();
    if (path.isEmpty())
        memoryStore_ = std::make_unique<RegistryStore>(QString());
}

RegistryStore* KvSPIWrp::openStore(std::unique_ptr<RegistryStore>& holder) {
    if (memoryStore_)
        return memoryStore_.get();
    // Read afresh each time: other programs (and the host) change the same file.
    holder = std::make_unique<RegistryStore>(registryPath_);
    return holder.get();
}

QStringList KvSPIWrp::loadedPlugins() const {
    QStringList out;
    for (const Loaded* l : cache_)
        out << l->path;
    return out;
}

int16_t KvSPIWrp::load(const QString& path, Loaded** out) {
    *out = nullptr;
    for (int i = 0; i < cache_.size(); ++i) {
        if (samePath(cache_[i]->path, path)) {
            cache_.move(i, 0);
            *out = cache_.front();
            return KvSPI_Success;
        }
    }
    const QByteArray native = QFile::encodeName(path);
    QFileInfo fi(path);
    if (path.isEmpty() || !fi.isFile() || ::access(native.constData(), R_OK) != 0)
        return KvSPI_SPINotPresent;
    if (mayLoad && !mayLoad(path))
        return KvSPI_NotSPI;
    void* module = dlopen(native.constData(), RTLD_NOW | RTLD_LOCAL);
    if (!module)
        return KvSPI_NotSPI; // there, readable, but no library this process can load
    auto rec = std::make_unique<Loaded>();
    rec->path = path;
    rec->module = module;
    rec->getPluginInfo = reinterpret_cast<SpiGetPluginInfo>(dlsym(module, "GetPluginInfo"));
    if (!rec->getPluginInfo)
        return KvSPI_NotSPI;
    rec->getPicture = reinterpret_cast<SpiGetPicture>(dlsym(module, "GetPicture"));
    if (!rec->getPicture)
        return KvSPI_UnsupportedSPI;
    rec->getPreview = reinterpret_cast<SpiGetPicture>(dlsym(module, "GetPreview"));
    rec->getPictureInfo = reinterpret_cast<SpiGetPictureInfo>(dlsym(module, "GetPictureInfo"));
    rec->configurationDlg =
        reinterpret_cast<SpiConfigurationDlg>(dlsym(module, "ConfigurationDlg"));
    cache_.prepend(rec.release());
    if (cache_.size() > kCacheSize)
        delete cache_.takeLast();
    *out = cache_.front();
    return KvSPI_Success;
}

void KvSPIWrp::clearCurrent() {
    cur_ = Entry();
    typeIndex_ = 0;
}

void KvSPIWrp::makeCurrent(const Entry& e) {
    cur_ = e;
    typeIndex_ = 0;
}

int KvSPIWrp::findRegistered(const QString& path) const {
    for (int i = 0; i < registered_.size(); ++i)
        if (samePath(registered_[i].path, path))
            return i;
    return -1;
}

int16_t KvSPIWrp::select(const QString& path, bool preferRegistered) {
    typeIndex_ = 0;
    cur_.types.clear();
    if (path.isEmpty()) {
        clearCurrent();
        return KvSPI_Success;
    }
    Loaded* lib = nullptr;
    if (const int16_t code = load(path, &lib); code != KvSPI_Success) {
        cur_.path.clear();
        return code;
    }
    const int reg = preferRegistered ? findRegistered(path) : -1;
    if (reg >= 0) {
        const Entry& e = registered_[reg];
        cur_.version = e.version;
        cur_.info = e.info;
        cur_.enabled = e.enabled;
        cur_.types = e.types;
    } else {
        char buf[kInfoBuffer];
        const auto info = [&](int n) {
            std::memset(buf, 0, sizeof buf);
            lib->getPluginInfo(n, buf, kInfoBuffer);
            buf[kInfoBuffer - 1] = 0;
            return pluginText(buf, kInfoBuffer);
        };
        cur_.version = info(0);
        cur_.info = info(1);
        cur_.enabled = true;
        QString previous = cur_.info;
        for (int n = 2; n <= 200 && cur_.types.size() < kMaxFileTypes; n += 2) {
            const QString pattern = info(n);
            if (pattern.isEmpty() || pattern == previous)
                break;
            const QString description = info(n + 1);
            cur_.types.append({pattern, description});
            previous = description;
        }
    }
    cur_.path = path;
    return KvSPI_Success;
}

int16_t KvSPIWrp::setSPIPath(const QString& path) {
    error_ = select(path, true);
    return error_;
}

void KvSPIWrp::setSPIEnabled(bool on) {
    error_ = 0;
    cur_.enabled = on;
    for (Entry& e : registered_)
        if (samePath(e.path, cur_.path))
            e.enabled = on;
}

QString KvSPIWrp::fileExtension() const {
    return typeIndex_ >= 0 && typeIndex_ < cur_.types.size() ? cur_.types[typeIndex_].pattern
                                                             : QString();
}

QString KvSPIWrp::fileDescription() const {
    return typeIndex_ >= 0 && typeIndex_ < cur_.types.size()
               ? cur_.types[typeIndex_].description
               : QString();
}

void KvSPIWrp::setFileTypeIndex(int16_t i) {
    error_ = 0;
    if (i < 0 || i >= cur_.types.size()) {
        error_ = KvSPI_OutOfRange;
        return;
    }
    typeIndex_ = i;
}

int32_t KvSPIWrp::spiCapability() {
    error_ = 0;
    if (cur_.path.isEmpty())
        return 0;
    Loaded* lib = nullptr;
    if (const int16_t code = load(cur_.path, &lib); code != KvSPI_Success) {
        error_ = code;
        return 0;
    }
    return (lib->getPictureInfo ? KvSPI_GetPictureInfo : 0) |
           (lib->getPreview ? KvSPI_GetPreview : 0) |
           (lib->configurationDlg ? KvSPI_ConfigurationDlg : 0);
}

int16_t KvSPIWrp::registerSPI(const QString& path, bool enabled) {
    if (findRegistered(path) >= 0) {
        error_ = KvSPI_AlreadyRegistered;
        return error_;
    }
    if (const int16_t code = select(path, false); code != KvSPI_Success) {
        error_ = code;
        return code;
    }
    cur_.enabled = enabled;
    Entry e = cur_;
    e.path = path;
    registered_.append(e);
    error_ = 0;
    return KvSPI_Success;
}

int16_t KvSPIWrp::unregisterSPI(const QString& path) {
    const int i = findRegistered(path);
    if (i < 0) {
        error_ = KvSPI_NotRegistered;
        return error_;
    }
    registered_.removeAt(i);
    if (cursor_ > i)
        --cursor_;
    error_ = 0;
    return KvSPI_Success;
}

void KvSPIWrp::clearSPIList() {
    error_ = 0;
    registered_.clear();
    cursor_ = 0;
}

int16_t KvSPIWrp::getSPI(const QString& path) {
    error_ = 0;
    typeIndex_ = 0;
    int at = -1;
    if (path.startsWith(QLatin1Char('*')))
        at = registered_.isEmpty() ? -1 : 0;
    else if (path.isEmpty())
        at = cursor_ < registered_.size() ? cursor_ : -1;
    else
        at = findRegistered(path);
    if (at < 0) {
        clearCurrent();
        cursor_ = 0;
        error_ = KvSPI_NotRegistered;
        return error_;
    }
    makeCurrent(registered_[at]);
    cursor_ = at + 1;
    return KvSPI_Success;
}

bool KvSPIWrp::findSupportingSPI(const QString& extension) {
    error_ = 0;
    const QString pattern = (QStringLiteral("*.") + extension).toUpper();
    for (const Entry& e : registered_) {
        if (!e.enabled)
            continue;
        for (const FileType& t : e.types) {
            // Every occurrence counts: in "*.TIFF;*.TIF" the whole "*.TIF" is the second one.
            const QString text = t.pattern.toUpper();
            for (qsizetype at = text.indexOf(pattern); at >= 0;
                 at = text.indexOf(pattern, at + 1)) {
                const qsizetype end = at + pattern.size();
                if (end == text.size() || text.at(end) == QLatin1Char(';')) {
                    makeCurrent(e);
                    return true;
                }
            }
        }
    }
    return false;
}

void KvSPIWrp::freeDecoded() {
    std::free(decodedInfo_);
    std::free(decodedBits_);
    decodedInfo_ = nullptr;
    decodedBits_ = nullptr;
}

void KvSPIWrp::clearPicture() {
    picPath_.clear();
    picPlugin_.clear();
    pic_ = Picture();
    picInfo_.clear();
    startOffset128_ = false;
}

void KvSPIWrp::setPicturePath(const QString& path) {
    error_ = 0;
    freeDecoded();
    if (path.isEmpty()) {
        clearPicture();
        return;
    }
    if (autoSelect_) {
        const int dot = path.lastIndexOf(QLatin1Char('.'));
        if (dot < 0) {
            clearPicture();
            error_ = KvSPI_NoFileExtension;
            return;
        }
        const QString ext = path.mid(dot + 1);
        if (!samePath(ext, autoExt_) || autoExt_.isEmpty()) {
            if (!findSupportingSPI(ext)) {
                clearPicture();
                autoExt_.clear();
                error_ = KvSPI_NoSupportingSPI;
                return;
            }
        } else if (!samePath(cur_.path, autoPlugin_)) {
            getSPI(autoPlugin_);
        }
        autoExt_ = ext;
        autoPlugin_ = cur_.path;
    } else if (cur_.path.isEmpty()) {
        clearPicture();
        error_ = KvSPI_SPINotLoaded;
        return;
    }
    Loaded* lib = nullptr;
    const int16_t code = load(cur_.path, &lib);
    clearPicture();
    if (code != KvSPI_Success) {
        error_ = code;
        return;
    }
    const QByteArray native = QFile::encodeName(path);
    int result = 1;
    if (lib->getPictureInfo) {
        SpiPictureInfo info{};
        result = lib->getPictureInfo(native.constData(), 0, SPI_INPUT_DISK_FILE, &info);
        if (result == SPI_UNKNOWN_FORMAT) {
            info = SpiPictureInfo{};
            result = lib->getPictureInfo(native.constData(), 128, SPI_INPUT_DISK_FILE, &info);
            if (result == SPI_SUCCESS)
                startOffset128_ = true;
        }
        if (info.hInfo) {
            if (result == SPI_SUCCESS)
                picInfo_ = QString::fromUtf8(info.hInfo);
            std::free(info.hInfo);
        }
        if (result == SPI_SUCCESS) {
            pic_.left = info.left;
            pic_.top = info.top;
            pic_.width = info.width;
            pic_.height = info.height;
            pic_.xDensity = info.x_density;
            pic_.yDensity = info.y_density;
            pic_.depth = info.colorDepth;
        }
    }
    if (result == 1) {
        // No size query (or it asked for a decode): decode now.
        void* hInfo = nullptr;
        void* hBits = nullptr;
        int r = lib->getPicture(native.constData(), 0, SPI_INPUT_DISK_FILE, &hInfo, &hBits,
                                nullptr, 0);
        if (r != SPI_SUCCESS) {
            std::free(hInfo);
            std::free(hBits);
            hInfo = hBits = nullptr;
            r = lib->getPicture(native.constData(), 128, SPI_INPUT_DISK_FILE, &hInfo, &hBits,
                                nullptr, 0);
            if (r == SPI_SUCCESS)
                startOffset128_ = true;
        }
        const DibView dib = checkDib(hInfo, hBits);
        if (r == SPI_SUCCESS && !dib.valid)
            r = KvSPI_BadMemoryHandle;
        if (r != SPI_SUCCESS) {
            std::free(hInfo);
            std::free(hBits);
            clearPicture();
            error_ = int16_t(r);
            return;
        }
        decodedInfo_ = hInfo;
        decodedBits_ = hBits;
        pic_.width = dib.width;
        pic_.height = dib.height;
        pic_.depth = dib.bitCount;
    } else if (result != SPI_SUCCESS) {
        clearPicture();
        error_ = int16_t(result);
        return;
    }
    picPath_ = path;
    picPlugin_ = lib->path;
}

KvSPIWrp::Loaded* KvSPIWrp::pictureLibrary(int16_t* code) {
    // The plug-in that read the picture decodes it, even when another one has been made
    // current since.
    Loaded* lib = nullptr;
    *code = load(picPlugin_.isEmpty() ? cur_.path : picPlugin_, &lib);
    return *code == KvSPI_Success ? lib : nullptr;
}

int16_t KvSPIWrp::decodeIfNeeded(Loaded* lib) {
    if (decodedBits_)
        return KvSPI_Success;
    const QByteArray native = QFile::encodeName(picPath_);
    void* hInfo = nullptr;
    void* hBits = nullptr;
    int r = lib->getPicture(native.constData(), startOffset128_ ? 128 : 0, SPI_INPUT_DISK_FILE,
                            &hInfo, &hBits, nullptr, 0);
    if (r == SPI_SUCCESS && !checkDib(hInfo, hBits).valid)
        r = KvSPI_BadMemoryHandle;
    if (r != SPI_SUCCESS) {
        std::free(hInfo);
        std::free(hBits);
        return int16_t(r);
    }
    decodedInfo_ = hInfo;
    decodedBits_ = hBits;
    return KvSPI_Success;
}

int16_t KvSPIWrp::getPictureEx(quintptr hdc, int32_t xDest, int32_t yDest, int32_t wDest,
                               int32_t hDest, int32_t xSrc, int32_t ySrc, int32_t wSrc,
                               int32_t hSrc, int32_t rop) {
    error_ = 0;
    if (cur_.path.isEmpty())
        return error_ = KvSPI_SPINotLoaded;
    if (picPath_.isEmpty())
        return error_ = KvSPI_PicturePathEmpty;
    int16_t code = 0;
    Loaded* lib = pictureLibrary(&code);
    if (!lib)
        return error_ = code;
    if ((code = decodeIfNeeded(lib)) != KvSPI_Success)
        return error_ = code;
    draw(hdc, checkDib(decodedInfo_, decodedBits_), QRect(xDest, yDest, wDest, hDest),
         QRect(xSrc, ySrc, wSrc, hSrc), rop);
    return KvSPI_Success;
}

int16_t KvSPIWrp::getPicture(quintptr hdc, int32_t width, int32_t height, int32_t rop) {
    return getPictureEx(hdc, 0, 0, width, height, 0, 0, pic_.width, pic_.height, rop);
}

int16_t KvSPIWrp::getPreview(quintptr hdc, int32_t width, int32_t height, int32_t rop) {
    error_ = 0;
    if (cur_.path.isEmpty())
        return error_ = KvSPI_SPINotLoaded;
    if (picPath_.isEmpty())
        return error_ = KvSPI_PicturePathEmpty;
    int16_t code = 0;
    Loaded* lib = pictureLibrary(&code);
    if (!lib)
        return error_ = code;
    if (!lib->getPreview)
        return getPicture(hdc, width, height, rop);
    const QByteArray native = QFile::encodeName(picPath_);
    void* hInfo = nullptr;
    void* hBits = nullptr;
    int r = lib->getPreview(native.constData(), startOffset128_ ? 128 : 0, SPI_INPUT_DISK_FILE,
                            &hInfo, &hBits, nullptr, 0);
    const DibView dib = checkDib(hInfo, hBits);
    if (r == SPI_SUCCESS && !dib.valid)
        r = KvSPI_BadMemoryHandle;
    if (r == SPI_SUCCESS)
        draw(hdc, dib, QRect(0, 0, width, height), QRect(0, 0, dib.width, dib.height), rop);
    std::free(hInfo);
    std::free(hBits);
    if (r != SPI_SUCCESS)
        return error_ = int16_t(r);
    return KvSPI_Success;
}

int16_t KvSPIWrp::configurationDlg(quintptr parent, int32_t fnc) {
    error_ = 0;
    if (cur_.path.isEmpty())
        return error_ = KvSPI_SPINotLoaded;
    Loaded* lib = nullptr;
    if (const int16_t code = load(cur_.path, &lib); code != KvSPI_Success)
        return error_ = code;
    if (!lib->configurationDlg)
        return KvSPI_Unimplemented;
    return error_ = int16_t(lib->configurationDlg(uintptr_t(parent), fnc));
}

void KvSPIWrp::aboutBox() {
    if (qobject_cast<QApplication*>(QCoreApplication::instance()))
        QMessageBox::about(nullptr, QStringLiteral("KvSPIWrp"),
                           QStringLiteral("KvSPIWrp Control\nTembar Susie Plug-In Wrapper "
                                          "Control 1.1"));
}

int16_t KvSPIWrp::saveSPIList(const QString& key) {
    error_ = 0;
    const QString k = key.isEmpty() ? QString::fromLatin1(kKvSPIWrpDefaultKey) : key;
    std::unique_ptr<RegistryStore> holder;
    RegistryStore* store = openStore(holder);
    if (!store->keyExists(k) && !store->createKey(k))
        return error_ = KvSPI_CantSaveSPIList;
    int n = 0;
    for (const Entry& e : registered_) {
        QString text = e.path.left(kSavedPathMax);
        if (!e.enabled)
            text += QLatin1String("/D");
        store->setString(k, QStringLiteral("%1").arg(n, 3, 10, QLatin1Char('0')), text);
        ++n;
    }
    store->deleteValue(k, QStringLiteral("%1").arg(n, 3, 10, QLatin1Char('0')));
    return KvSPI_Success;
}

int16_t KvSPIWrp::loadSPIList(const QString& key) {
    error_ = 0;
    clearSPIList();
    const QString k = key.isEmpty() ? QString::fromLatin1(kKvSPIWrpDefaultKey) : key;
    std::unique_ptr<RegistryStore> holder;
    RegistryStore* store = openStore(holder);
    if (!store->keyExists(k))
        return KvSPI_Success;
    int16_t last = 0;
    for (int n = 0; n <= 999; ++n) {
        const auto v = store->value(k, QStringLiteral("%1").arg(n, 3, 10, QLatin1Char('0')));
        if (!v)
            break;
        QString text = v->toString().left(kReadValueMax);
        bool enabled = true;
        if (text.size() >= 3 && text.endsWith(QLatin1String("/D"), Qt::CaseInsensitive)) {
            text.chop(2);
            enabled = false;
        }
        last = registerSPI(text, enabled);
        if (last == KvSPI_Success)
            continue;
        QString message;
        switch (last) {
        case KvSPI_SPINotPresent:
            message = QStringLiteral("このファイルが存在しないか、アクセス権がありません。");
            break;
        case KvSPI_NotSPI:
            message = QStringLiteral("このファイルは Susie プラグインではありません。");
            break;
        case KvSPI_UnsupportedSPI:
            message = QStringLiteral("このSusieプラグインのAPIバージョンはサポートしていません。");
            break;
        default:
            message = QStringLiteral("この Susie プラグインを使用できません。");
        }
        const QString title = QStringLiteral("登録されたプラグインのロードエラー");
        const QString body = message + QLatin1String("\r\n\r\n") + text +
                             QLatin1String("\r\n\r\n") +
                             QStringLiteral("（キャンセルで、残りのプラグインの読み込みを中止）");
        bool ok = true;
        if (askOkCancel)
            ok = askOkCancel(title, body);
        else if (qobject_cast<QApplication*>(QCoreApplication::instance()))
            ok = QMessageBox::warning(nullptr, title, body, QMessageBox::Ok | QMessageBox::Cancel) ==
                 QMessageBox::Ok;
        if (!ok)
            return error_ = KvSPI_Abort;
    }
    error_ = last;
    return KvSPI_Success;
}

} // namespace quillon
