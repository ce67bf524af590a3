#include "tools/ctxreg/menu_ext.h"

#include "common/paths.h"
#include "platform/dialogs.h"
#include "platform/registry.h"
#include "tools/ctxreg/browser_setup.h"

#include <QFileInfo>

namespace quillon::ctxreg {

const QString kMenuExtKey = QStringLiteral("Software\\Microsoft\\Internet Explorer\\MenuExt");

namespace {

const MenuEntry kEntries[3] = {
    {QStringLiteral("Quillonで開く"), QStringLiteral("IEOpen_1.htm"), 34},
    {QStringLiteral("Quillonで列挙する"), QStringLiteral("IEOpen_2.htm"), 1},
    {QStringLiteral("文字列のファイルをQuillonで開く"), QStringLiteral("IEOpen_3.htm"), 16},
};

QString subKey(const QString& name) {
    return kMenuExtKey + u'\\' + name;
}

const QString kInstallFailed = QStringLiteral("インストール失敗");
const QString kUninstallFailed = QStringLiteral("アンインストール失敗");

} // namespace

const MenuEntry& menuEntry(int index) {
    return kEntries[index];
}

QString scriptPath(const QString& folder, const QString& file) {
    return paths::withTrailingSlash(folder) + file;
}

bool entryExists(const RegistryStore& store, const QString& name) {
    return !name.isEmpty() && store.keyExists(subKey(name));
}

bool writeEntry(RegistryStore& store, const QString& name, const QString& path, quint32 contexts,
                quint32 flags) {
    if (name.isEmpty() || !QFileInfo(path).isFile())
        return false;
    if (!store.createKey(kMenuExtKey) || !store.createKey(subKey(name)))
        return false;
    if (!store.setString(subKey(name), QString(), path))
        return false;
    if (!store.setNumber(subKey(name), QStringLiteral("contexts"), contexts))
        return false;
    if (flags != 0)
        return store.setNumber(subKey(name), QStringLiteral("Flags"), flags);
    return true;
}

bool deleteEntry(RegistryStore& store, const QString& name) {
    if (name.isEmpty() || !store.keyExists(kMenuExtKey))
        return false;
    return store.deleteKey(subKey(name));
}

bool installed(const RegistryStore& store) {
    return entryExists(store, kEntries[0].name);
}

After install(RegistryStore& store, Dialogs& dialogs, const QString& folder, QWidget* owner,
              const BrowserSetup* desktop) {
    if (dialogs.message(QStringLiteral("IEの右クリックメニューに追加しますか。"),
                        QStringLiteral("IEメニューのインストール"), MsgButtons::YesNo,
                        MsgIcon::Question, owner) != MsgAnswer::Yes)
        return After::Close;

    const QString first = scriptPath(folder, kEntries[0].script);
    if (!QFileInfo(first).isFile()) {
        dialogs.message(QStringLiteral("スクリプトファイルが見つかりません。"), kInstallFailed,
                        MsgButtons::Ok, MsgIcon::Warning, owner);
        return After::StayOpen;
    }
    QString error;
    if (desktop && !setUp(*desktop, &error)) {
        dialogs.message(QStringLiteral("IEメニューのインストールに失敗しました。\n") + error,
                        kInstallFailed, MsgButtons::Ok, MsgIcon::Warning, owner);
        return After::StayOpen;
    }
    if (!writeEntry(store, kEntries[0].name, first, kEntries[0].contexts)) {
        dialogs.message(QStringLiteral("IEメニューのインストールに失敗しました。"),
                        kInstallFailed, MsgButtons::Ok, MsgIcon::Warning, owner);
        return After::StayOpen;
    }
    dialogs.message(QStringLiteral("IEメニューのインストールに成功しました。") +
                        (desktop ? u'\n' + installedExplanation(*desktop) : QString()),
                    QStringLiteral("インストール成功"), MsgButtons::Ok, MsgIcon::Warning, owner);

    const QString second = scriptPath(folder, kEntries[1].script);
    if (!QFileInfo(second).isFile() ||
        !writeEntry(store, kEntries[1].name, second, kEntries[1].contexts))
        return After::StayOpen;

    const QString third = scriptPath(folder, kEntries[2].script);
    if (QFileInfo(third).isFile())
        writeEntry(store, kEntries[2].name, third, kEntries[2].contexts);
    return After::Close;
}

After uninstall(RegistryStore& store, Dialogs& dialogs, QWidget* owner,
                const BrowserSetup* desktop) {
    if (dialogs.message(QStringLiteral("IEの右クリックメニューから削除しますか。"),
                        QStringLiteral("IEメニューのアンインストール"), MsgButtons::YesNo,
                        MsgIcon::Question, owner) != MsgAnswer::Yes)
        return After::Close;
    // The desktop's side goes even when the entries are already gone.
    QString error;
    if (desktop && !takeDown(*desktop, &error)) {
        dialogs.message(QStringLiteral("IEメニューのアンインストールに失敗しました。\n") + error,
                        kUninstallFailed, MsgButtons::Ok, MsgIcon::Warning, owner);
        return After::StayOpen;
    }
    if (!installed(store)) {
        dialogs.message(QStringLiteral("キーが存在しません。"), kUninstallFailed,
                        MsgButtons::Ok, MsgIcon::Warning, owner);
        return After::Close;
    }
    const QString failed = QStringLiteral("IEメニューのアンインストールに失敗しました。");
    if (!deleteEntry(store, kEntries[0].name)) {
        dialogs.message(failed, kUninstallFailed, MsgButtons::Ok, MsgIcon::Warning, owner);
        return After::Close;
    }
    if (deleteEntry(store, kEntries[1].name) && deleteEntry(store, kEntries[2].name)) {
        dialogs.message(
            QStringLiteral("IEメニューのアンインストールに成功しました。IE を再起動して下さい。") +
                (desktop ? QStringLiteral("\nブラウザに読み込んだ拡張機能は、ブラウザの拡張機能の画面で"
                                          "削除して下さい。")
                         : QString()),
            QStringLiteral("アンインストール成功"), MsgButtons::Ok, MsgIcon::None, owner);
        return After::Close;
    }
    dialogs.message(failed, kUninstallFailed, MsgButtons::Ok, MsgIcon::Warning, owner);
    return After::StayOpen;
}

} // namespace quillon::ctxreg
