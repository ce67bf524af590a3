#pragma once
// KvSPIWrp: the picture plug-in wrapper control. It keeps a list of registered plug-ins (see
// spi_api.h for what a plug-in is), saves and loads that list in the registry store, finds
// the plug-in for a file extension, reads a picture's size through it and draws the decoded
// picture onto a QPainter.
//
// Hosts drive it by dispatch id through invoke() (the ids of KvSPIWrpDispId); the named
// members below are the same operations for the library's own tests. Every failure is
// reported through Error and the 16-bit result codes of KvSPIWrpResult; nothing is thrown.
// Only LoadSPIList asks the user anything (through askOkCancel).
//
// Device contexts: the "hDC" argument of the drawing methods is a QPainter* carried in the
// variant as an unsigned integer (quintptr) or as void*; the painter must be active.
//
// Single-threaded: every call on the host's window thread. A plug-in that crashes inside its
// own code takes the process with it, which is why the program runs the control in a helper
// process of its own (host_client.h); the control checks what plug-ins hand back (header
// sizes against the blocks' sizes) before it reads them.
#include <QImage>
#include <QList>
#include <QRect>
#include <QString>
#include <QVariant>

#include <cstdint>
#include <functional>
#include <memory>

#if defined(QUILLON_KVSPIWRP_BUILD)
#define KVSPIWRP_EXPORT __attribute__((visibility("default")))
#else
#define KVSPIWRP_EXPORT
#endif

namespace quillon {

class RegistryStore;
struct DibView;

// KvSPLWrpConstants: the results of the methods and the values of Error. −1 to 7 are the
// plug-ins' own results, passed through.
enum KvSPIWrpResult : int16_t {
    KvSPI_Unimplemented = -1,
    KvSPI_Success = 0,
    KvSPI_Abort = 1,
    KvSPI_UnknownFormat = 2,
    KvSPI_DataBroken = 3,
    KvSPI_NoMemory = 4,
    KvSPI_BadMemoryHandle = 5,
    KvSPI_FileReadError = 6,
    KvSPI_InternalError = 7,
    KvSPI_SPINotPresent = 100,
    KvSPI_NotSPI = 101,
    KvSPI_UnsupportedSPI = 102,
    KvSPI_NotRegistered = 103,
    KvSPI_AlreadyRegistered = 104,
    KvSPI_CantSaveSPIList = 105,
    KvSPI_SPINotLoaded = 106,
    KvSPI_PicturePathEmpty = 107,
    KvSPI_NoFileExtension = 108,
    KvSPI_NoSupportingSPI = 109,
    KvSPI_OutOfRange = 110,
};

// Capability bits of SPICapability.
enum KvSPIWrpCapability : int32_t {
    KvSPI_GetPictureInfo = 1,
    KvSPI_GetPreview = 2,
    KvSPI_ConfigurationDlg = 4,
};

// The dispatch interface _DKvSPIWrp.
enum class KvSPIWrpDispId : int {
    AutoSelectSPI = 1,
    Error = 2,
    SPIPath = 3,
    SPIAPIVersion = 4,
    SPIInformation = 5,
    SPIEnabled = 6,
    FileExtension = 7,
    FileDescription = 8,
    FileTypeIndex = 9,
    FileTypeCount = 10,
    PicturePath = 11,
    PictureWidth = 12,
    PictureHeight = 13,
    PictureXDensity = 14,
    PictureYDensity = 15,
    PictureColorDepth = 16,
    PictureInformation = 17,
    SPIListCount = 18,
    PictureLeft = 19,
    PictureTop = 20,
    RegisterSPI = 21,
    UnregisterSPI = 22,
    ClearSPIList = 23,
    LoadSPIList = 24,
    SaveSPIList = 25,
    GetSPI = 26,
    GetPicture = 27,
    FindSupportingSPI = 28,
    ConfigurationDlg = 29,
    GetPreview = 30,
    GetPictureEx = 31,
    SPICapability = 32,
    AboutBox = -552,
};

enum class DispatchKind { PropertyGet, PropertyPut, Method };

// How an invoke went (not the control's own result code, which comes back as the value).
enum class DispatchStatus {
    Ok,
    MemberNotFound, // no such id
    NotSupported,   // a put of a read-only property, or a get/put of a method
    BadParamCount,
    TypeMismatch,
};

// Identities written by kvspiwrpRegisterServer.
inline constexpr const char* kKvSPIWrpProgId = "KVSPIWRP.KvSPIWrpCtrl.1";
inline constexpr const char* kKvSPIWrpClsid = "{E1319BB2-FF8E-4ABF-81E6-8350F467F588}";
inline constexpr const char* kKvSPIWrpPageProgId = "KVSPIWRP.KvSPIWrpPropPage.1";
inline constexpr const char* kKvSPIWrpPageClsid = "{87B6FF43-ADEB-4E27-A042-6E4FEBB2FD3B}";
inline constexpr const char* kKvSPIWrpTypeLib = "{552433E7-45E4-4B68-8997-552F964BDE0D}";
inline constexpr const char* kKvSPIWrpDispIid = "{B2384B33-D1C9-477B-B1C3-821451D3DAFE}";
inline constexpr const char* kKvSPIWrpEventIid = "{02D6A736-6F14-428A-BB00-3900DA3119D8}";
inline constexpr const char* kKvSPIWrpDefaultKey = "Software\\Tembar\\SPI";

class KVSPIWRP_EXPORT KvSPIWrp {
public:
    KvSPIWrp();
    ~KvSPIWrp();
    KvSPIWrp(const KvSPIWrp&) = delete;
    KvSPIWrp& operator=(const KvSPIWrp&) = delete;

    // The dispatch mechanism: get or put a property, or call a method, by id. *result gets
    // the property's value or the method's result (16-bit codes as int, FindSupportingSPI a
    // bool, nothing for ClearSPIList and AboutBox).
    DispatchStatus invoke(int dispId, DispatchKind kind, const QVariantList& args = {},
                          QVariant* result = nullptr);

    // The registry store file SaveSPIList and LoadSPIList use; by default the user's store.
    // An empty path keeps the lists in a store of this object's own, in memory (tests).
    void setRegistryPath(const QString& path);
    // Asks OK/Cancel for a plug-in of the saved list that fails to load; true for OK. Unset:
    // a warning box when a QApplication runs, else OK.
    std::function<bool(const QString& title, const QString& text)> askOkCancel;
    // Set: the drawing methods hand the checked bitmap, where it goes and the raster
    // operation to this instead of painting on their device context (the plug-in helper
    // sends it to the process that holds the painter). Every check and result stays the same.
    std::function<void(const DibView& dib, const QRect& dest, const QRect& source, int32_t rop)>
        drawHook;
    // Set: a plug-in file for which this says false is never loaded; it fails as a file that
    // is no library (KvSPI_NotSPI).
    std::function<bool(const QString& path)> mayLoad;

    // Properties.
    bool autoSelectSPI() const { return autoSelect_; }
    void setAutoSelectSPI(bool on) { autoSelect_ = on; }
    int16_t error() const { return error_; }
    void setError(int16_t e) { error_ = e; }
    QString spiPath() const { return cur_.path; }
    int16_t setSPIPath(const QString& path); // sets Error as well
    QString spiAPIVersion() const { return cur_.version; }
    QString spiInformation() const { return cur_.info; }
    bool spiEnabled() const { return cur_.enabled; }
    void setSPIEnabled(bool on);
    QString fileExtension() const;
    QString fileDescription() const;
    int16_t fileTypeIndex() const { return typeIndex_; }
    void setFileTypeIndex(int16_t i);
    int16_t fileTypeCount() const { return int16_t(cur_.types.size()); }
    QString picturePath() const { return picPath_; }
    void setPicturePath(const QString& path);
    int32_t pictureLeft() const { return pic_.left; }
    int32_t pictureTop() const { return pic_.top; }
    int32_t pictureWidth() const { return pic_.width; }
    int32_t pictureHeight() const { return pic_.height; }
    int32_t pictureXDensity() const { return pic_.xDensity; }
    int32_t pictureYDensity() const { return pic_.yDensity; }
    int32_t pictureColorDepth() const { return pic_.depth; }
    QString pictureInformation() const { return picInfo_; }
    int32_t spiListCount() const { return int32_t(registered_.size()); }
    int32_t spiCapability();

    // Methods.
    int16_t registerSPI(const QString& path, bool enabled);
    int16_t unregisterSPI(const QString& path);
    void clearSPIList();
    int16_t loadSPIList(const QString& key);
    int16_t saveSPIList(const QString& key);
    int16_t getSPI(const QString& path);
    bool findSupportingSPI(const QString& extension);
    int16_t getPictureEx(quintptr hdc, int32_t xDest, int32_t yDest, int32_t wDest, int32_t hDest,
                         int32_t xSrc, int32_t ySrc, int32_t wSrc, int32_t hSrc, int32_t rop);
    int16_t getPicture(quintptr hdc, int32_t width, int32_t height, int32_t rop);
    int16_t getPreview(quintptr hdc, int32_t width, int32_t height, int32_t rop);
    int16_t configurationDlg(quintptr parent, int32_t fnc);
    static void aboutBox();

    // Paths of the loaded plug-in libraries, most recently used first (at most 3).
    QStringList loadedPlugins() const;

private:
    struct FileType {
        QString pattern;
        QString description;
    };
    struct Entry {
        QString path;
        QString version;
        QString info;
        bool enabled = false;
        QList<FileType> types;
    };
    struct Loaded;
    struct Picture {
        int32_t left = 0, top = 0, width = 0, height = 0, xDensity = 0, yDensity = 0, depth = 0;
    };

    int16_t load(const QString& path, Loaded** out);
    int16_t select(const QString& path, bool preferRegistered);
    void makeCurrent(const Entry& e);
    void clearCurrent();
    int findRegistered(const QString& path) const;
    void freeDecoded();
    void clearPicture();
    int16_t decodeIfNeeded(Loaded* lib);
    void draw(quintptr hdc, const DibView& dib, const QRect& dest, const QRect& source,
              int32_t rop);
    Loaded* pictureLibrary(int16_t* code);
    RegistryStore* openStore(std::unique_ptr<RegistryStore>& holder);

    bool autoSelect_ = false;
    int16_t error_ = 0;
    Entry cur_;
    int16_t typeIndex_ = 0;
    QString picPath_;
    QString picPlugin_; // the plug-in that read the current picture
    Picture pic_;
    QString picInfo_;
    bool startOffset128_ = false;
    void* decodedInfo_ = nullptr;
    void* decodedBits_ = nullptr;
    QList<Loaded*> cache_; // most recently used first
    QList<Entry> registered_;
    int cursor_ = 0;
    QString autoExt_;
    QString autoPlugin_;
    QString registryPath_;
    std::unique_ptr<RegistryStore> memoryStore_;
};

// StretchDIBits as the drawing methods do it: the source rectangle of the picture stretched
// onto the destination rectangle of the painter (hdc, a QPainter*; nothing when it is null or
// not active), nearest pixels, rop 0 meaning SRCCOPY.
KVSPIWRP_EXPORT void kvspiwrpDraw(quintptr hdc, const QImage& picture, const QRect& dest,
                                  const QRect& source, int32_t rop);

// Writes the control's identities (type library, then the control and property page classes)
// into the registry store at registryPath (empty: the user's store) below
// "Software\Classes". 0 on success, 0x80040200 when the type library step fails,
// 0x80040201 when a class step fails. libraryPath is what InprocServer32 names.
KVSPIWRP_EXPORT uint32_t kvspiwrpRegisterServer(const QString& registryPath,
                                                const QString& libraryPath);
// Removes them again, in the same order, with the same results.
KVSPIWRP_EXPORT uint32_t kvspiwrpUnregisterServer(const QString& registryPath);

} // namespace quillon
