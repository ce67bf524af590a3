// Registration of the control's names in the registry store.
#include "plugin-control/kvspiwrp.h"

#include "platform/registry.h"

namespace quillon {

namespace {

const QString kClasses = QStringLiteral("Software\\Classes\\");
constexpr uint32_t kTypeLibFailed = 0x80040200u;
constexpr uint32_t kClassFailed = 0x80040201u;

QString typeLibKey() {
    return kClasses + QLatin1String("TypeLib\\") + QLatin1String(kKvSPIWrpTypeLib);
}

QString clsidKey(const char* clsid) {
    return kClasses + QLatin1String("CLSID\\") + QLatin1String(clsid);
}

RegistryStore openAt(const QString& path) {
    return RegistryStore(path.isEmpty() ? RegistryStore::defaultPath() : path);
}

} // namespace

uint32_t kvspiwrpRegisterServer(const QString& registryPath, const QString& libraryPath) {
    RegistryStore store = openAt(registryPath);
    const QString tl = typeLibKey() + QLatin1String("\\1.1");
    const bool typeLibOk =
        store.setString(tl, QString(), QStringLiteral("Tembar Susie Plug-In Wrapper Control")) &&
        store.setString(tl + QLatin1String("\\0\\linux"), QString(), libraryPath) &&
        store.setString(kClasses + QLatin1String("Interface\\") + QLatin1String(kKvSPIWrpDispIid),
                        QString(), QStringLiteral("_DKvSPIWrp")) &&
        store.setString(kClasses + QLatin1String("Interface\\") +
                            QLatin1String(kKvSPIWrpEventIid),
                        QString(), QStringLiteral("_DKvSPIWrpEvents"));
    if (!typeLibOk)
        return kTypeLibFailed;

    const QString ctl = clsidKey(kKvSPIWrpClsid);
    const QString page = clsidKey(kKvSPIWrpPageClsid);
    const QString progId = QLatin1String(kKvSPIWrpProgId);
    const QString pageProgId = QLatin1String(kKvSPIWrpPageProgId);
    const bool classesOk =
        store.setString(ctl, QString(), QStringLiteral("KvSPIWrp Control")) &&
        store.setString(ctl + QLatin1String("\\ProgID"), QString(), progId) &&
        store.setString(ctl + QLatin1String("\\InprocServer32"), QString(), libraryPath) &&
        store.setString(ctl + QLatin1String("\\ToolboxBitmap32"), QString(),
                        libraryPath + QLatin1String(", 1")) &&
        store.setString(ctl + QLatin1String("\\MiscStatus\\1"), QString(),
                        QStringLiteral("132241")) &&
        store.setString(ctl + QLatin1String("\\TypeLib"), QString(),
                        QLatin1String(kKvSPIWrpTypeLib)) &&
        store.setString(ctl + QLatin1String("\\Version"), QString(), QStringLiteral("1.1")) &&
        store.setString(kClasses + progId, QString(), QStringLiteral("KvSPIWrp Control")) &&
        store.setString(kClasses + progId + QLatin1String("\\CLSID"), QString(),
                        QLatin1String(kKvSPIWrpClsid)) &&
        store.setString(page, QString(), QStringLiteral("KvSPIWrp Property Page")) &&
        store.setString(page + QLatin1String("\\InprocServer32"), QString(), libraryPath) &&
        store.setString(kClasses + pageProgId, QString(),
                        QStringLiteral("KvSPIWrp Property Page")) &&
        store.setString(kClasses + pageProgId + QLatin1String("\\CLSID"), QString(),
                        QLatin1String(kKvSPIWrpPageClsid));
    return classesOk ? 0 : kClassFailed;
}

uint32_t kvspiwrpUnregisterServer(const QString& registryPath) {
    RegistryStore store = openAt(registryPath);
    if (store.keyExists(typeLibKey()) && !store.deleteKey(typeLibKey()))
        return kTypeLibFailed;
    for (const QString& k :
         {clsidKey(kKvSPIWrpClsid), clsidKey(kKvSPIWrpPageClsid),
          kClasses + QLatin1String(kKvSPIWrpProgId), kClasses + QLatin1String(kKvSPIWrpPageProgId)})
        if (store.keyExists(k) && !store.deleteKey(k))
            return kClassFailed;
    return 0;
}

} // namespace quillon
