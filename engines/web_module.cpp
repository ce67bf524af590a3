#include "engines/web_module.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QOpenGLContext>

#include <cstdio>

#include <dlfcn.h>

// Exported by QtGui, declared only in its private headers.
Q_GUI_EXPORT void qt_gl_set_global_share_context(QOpenGLContext* context);

namespace quillon::engines {

namespace {

struct ModuleState {
    QString path;
    bool tried = false;
    WebModule* module = nullptr;
    QString error;
};

ModuleState& state() {
    static ModuleState s;
    return s;
}

QOpenGLContext* ownShareContext = nullptr;

void deleteShareContext() {
    delete ownShareContext;
    ownShareContext = nullptr;
}

QtMessageHandler outerHandler = nullptr;

// Qt warns when the attribute is set once the application runs: contexts made before it do not
// share with the global one. The contexts that matter here (Chromium's and its views') are all
// made after it, so that one warning is not passed on.
void withoutLateAttributeWarning(QtMsgType type, const QMessageLogContext& context,
                                 const QString& message) {
    if (type == QtWarningMsg && message.contains(QLatin1String("AA_ShareOpenGLContexts")))
        return;
    if (outerHandler)
        outerHandler(type, context, message);
    else
        std::fprintf(stderr, "%s\n", qPrintable(message));
}

} // namespace

// Loaded after the application object, Qt WebEngine only checks the attribute; without it, it
// warns and Chromium composites in software.
void prepareSharedOpenGl() {
    if (!QCoreApplication::testAttribute(Qt::AA_ShareOpenGLContexts)) {
        outerHandler = qInstallMessageHandler(withoutLateAttributeWarning);
        QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
        qInstallMessageHandler(outerHandler);
    }
    if (QOpenGLContext::globalShareContext() || !qobject_cast<QGuiApplication*>(qApp))
        return;
    ownShareContext = new QOpenGLContext;
    ownShareContext->create();
    qt_gl_set_global_share_context(ownShareContext);
    qAddPostRoutine(deleteShareContext);
}

namespace {

QString dlText() {
    const char* e = dlerror();
    return e ? QString::fromLocal8Bit(e) : QStringLiteral("unknown reason");
}

WebModule* open(const QString& path, QString* why) {
    if (!QFileInfo(path).isFile()) {
        *why = QStringLiteral("%1 is missing").arg(path);
        return nullptr;
    }
    prepareSharedOpenGl();
    void* handle = dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        *why = dlText();
        return nullptr;
    }
    using Entry = WebModule* (*)(int);
    auto entry = reinterpret_cast<Entry>(dlsym(handle, "quillon_web_module"));
    if (!entry) {
        *why = QStringLiteral("%1 is not a Quillon web module").arg(path);
        dlclose(handle);
        return nullptr;
    }
    WebModule* m = entry(kWebModuleVersion);
    if (!m) {
        *why = QStringLiteral("%1 was built for another version of the program").arg(path);
        dlclose(handle);
        return nullptr;
    }
    return m; // stays loaded: Chromium cannot be unloaded
}

} // namespace

QString webModulePath() {
    ModuleState& s = state();
    if (!s.path.isEmpty())
        return s.path;
    return QCoreApplication::applicationDirPath() + QStringLiteral("/lib/quillon-web.so");
}

void setWebModulePath(const QString& path) {
    state().path = path;
}

namespace {
QString& dataFolderSetting() {
    static QString folder;
    return folder;
}
} // namespace

void setWebDataFolder(const QString& dataFolder) {
    dataFolderSetting() = dataFolder;
}

QString webDataFolder() {
    return dataFolderSetting();
}

QString webCacheFolderOf(const QString& dataFolder) {
    if (dataFolder.isEmpty())
        return {};
    return dataFolder + (dataFolder.endsWith(u'/') ? QString() : QStringLiteral("/")) +
           QStringLiteral("WebCache/");
}

WebModule* webModule() {
    ModuleState& s = state();
    if (s.tried)
        return s.module;
    s.tried = true;
    const QString path = webModulePath();
    s.module = open(path, &s.error);
    if (!s.module)
        qWarning("quillon: the web module cannot be opened (%s): pages show in the simple "
                 "browser, Flash movies in the timeline engine",
                 qPrintable(s.error));
    return s.module;
}

bool webModuleLoaded() {
    return state().module != nullptr;
}

QString webModuleError() {
    return state().error;
}

} // namespace quillon::engines
