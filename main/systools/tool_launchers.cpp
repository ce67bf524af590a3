#include "main/systools/tool_launchers.h"

#include "platform/dialogs.h"
#include "platform/processes.h"

#include <QAction>
#include <QMenu>
#include <QStandardPaths>

namespace quillon {

namespace {

ToolCommand cmd(const char* program, QStringList arguments = {}, QStringList needs = {}) {
    return {QString::fromLatin1(program), std::move(arguments), std::move(needs)};
}

} // namespace

const ToolEntry& controlPanelOpener() {
    static const ToolEntry e{
        QStringLiteral("コントロールパネルを開く"),
        {cmd("gnome-control-center"), cmd("systemsettings"), cmd("xfce4-settings-manager")}};
    return e;
}

const std::array<ToolEntry, 5>& controlPanelApplets() {
    static const std::array<ToolEntry, 5> t{{
        {QStringLiteral("－画面のプロパティ"),
         {cmd("gnome-control-center", {QStringLiteral("display")}), cmd("arandr")}},
        {QStringLiteral("－インターネットオプション"),
         {cmd("nm-connection-editor"), cmd("gnome-control-center", {QStringLiteral("network")})}},
        {QStringLiteral("－サウンドとマルチメディア"),
         {cmd("pavucontrol"), cmd("gnome-control-center", {QStringLiteral("sound")})}},
        {QStringLiteral("－システムのプロパティ"),
         {cmd("gnome-control-center", {QStringLiteral("info-overview")}), cmd("hardinfo")}},
        {QStringLiteral("－電源の管理"),
         {cmd("gnome-control-center", {QStringLiteral("power")}),
          cmd("xfce4-power-manager-settings")}},
    }};
    return t;
}

const std::array<ToolEntry, 5>& systemTools() {
    static const std::array<ToolEntry, 5> t{{
        {QStringLiteral("レジストリ エディタ"), {cmd("dconf-editor")}},
        {QStringLiteral("システム設定ユーティリティ"),
         {cmd("gnome-system-monitor"), cmd("ksysguard")}},
        {QStringLiteral("IP設定"), {cmd("nm-connection-editor")}},
        {QStringLiteral("クリップボード"), {cmd("xclipboard")}},
        // The renderer's report, in a terminal that stays open to be read.
        {QStringLiteral("DirectX 診断ツール"),
         {cmd("xterm", {QStringLiteral("-hold"), QStringLiteral("-e"), QStringLiteral("glxinfo")},
              {QStringLiteral("glxinfo")}),
          cmd("x-terminal-emulator",
              {QStringLiteral("-e"), QStringLiteral("sh"), QStringLiteral("-c"),
               QStringLiteral("glxinfo | less")},
              {QStringLiteral("glxinfo"), QStringLiteral("less")})}},
    }};
    return t;
}

std::optional<ToolCommand> resolveTool(const ToolEntry& entry, const ProgramFinder& find) {
    for (const ToolCommand& c : entry.commands) {
        const QString path = find(c.program);
        if (path.isEmpty())
            continue;
        bool all = true;
        for (const QString& n : c.needs)
            all = all && !find(n).isEmpty();
        if (!all)
            continue;
        ToolCommand found = c;
        found.program = path;
        return found;
    }
    return std::nullopt;
}

ToolLaunchers::ToolLaunchers(const Services& services, QWidget* owner, QObject* parent)
    : QObject(parent), services_(services), owner_(owner) {
    FormMenu3 = new QMenu(QStringLiteral("コントロールパネル"));
    FormMenu3->setObjectName(QStringLiteral("FormMenu3"));
    FormMenu30 = FormMenu3->addAction(controlPanelOpener().caption);
    FormMenu30->setObjectName(QStringLiteral("FormMenu30"));
    connect(FormMenu30, &QAction::triggered, this, &ToolLaunchers::openControlPanel);
    for (int k = 0; k < 5; ++k) {
        QAction* a = FormMenu3->addAction(controlPanelApplets()[k].caption);
        a->setObjectName(QStringLiteral("FormMenu31"));
        a->setProperty("index", k);
        a->setVisible(false);
        connect(a, &QAction::triggered, this, [this, k] { launchControlPanel(k); });
        FormMenu31[k] = a;
    }
    FormMenu4 = new QMenu(QStringLiteral("システムツール"));
    FormMenu4->setObjectName(QStringLiteral("FormMenu4"));
    for (int k = 0; k < 5; ++k) {
        QAction* a = FormMenu4->addAction(systemTools()[k].caption);
        a->setObjectName(QStringLiteral("FormMenu41"));
        a->setProperty("index", k);
        a->setVisible(k == 0);
        connect(a, &QAction::triggered, this, [this, k] { launchSystemTool(k); });
        FormMenu41[k] = a;
    }
}

ToolLaunchers::~ToolLaunchers() {
    delete FormMenu3;
    delete FormMenu4;
}

QString ToolLaunchers::find(const QString& name) const {
    return findProgram ? findProgram(name) : QStandardPaths::findExecutable(name);
}

void ToolLaunchers::prepareControlPanel() {
    const auto finder = [this](const QString& n) { return find(n); };
    for (int k = 0; k < 5; ++k) {
        panelFound_[k] = resolveTool(controlPanelApplets()[k], finder);
        FormMenu31[k]->setVisible(panelFound_[k].has_value());
    }
}

void ToolLaunchers::prepareSystemTools() {
    const auto finder = [this](const QString& n) { return find(n); };
    for (int k = 0; k < 5; ++k)
        toolFound_[k] = resolveTool(systemTools()[k], finder);
    FormMenu41[0]->setEnabled(toolFound_[0].has_value());
    bool anyShown = false;
    for (int k = 1; k < 5; ++k) {
        FormMenu41[k]->setVisible(toolFound_[k].has_value());
        anyShown = anyShown || toolFound_[k].has_value();
    }
    if (!FormMenu41[0]->isEnabled() && !anyShown)
        FormMenu41[0]->setText(QStringLiteral("(なし)"));
    else if (!FormMenu41[0]->isEnabled())
        FormMenu41[0]->setVisible(false);
}

bool ToolLaunchers::launch(const ToolCommand& command) {
    if (services_.processes &&
        services_.processes->startDetached(command.program, command.arguments))
        return true;
    if (services_.dialogs)
        services_.dialogs->message(
            QStringLiteral("プログラムを起動できませんでした。\n") + command.program,
            QStringLiteral("注意"), MsgButtons::Ok, MsgIcon::Warning, owner_);
    return false;
}

void ToolLaunchers::openControlPanel() {
    if (const auto c =
            resolveTool(controlPanelOpener(), [this](const QString& n) { return find(n); }))
        launch(*c);
    else if (services_.dialogs)
        services_.dialogs->message(QStringLiteral("コントロールパネルが見つかりません。"),
                                   QStringLiteral("注意"), MsgButtons::Ok, MsgIcon::Warning,
                                   owner_);
}

void ToolLaunchers::launchControlPanel(int k) {
    // The row was shown because its tool was found; the launch does not look again.
    if (k >= 0 && k < 5 && panelFound_[k])
        launch(*panelFound_[k]);
}

void ToolLaunchers::launchSystemTool(int k) {
    if (k < 0 || k >= 5)
        return;
    if (k == 1 || k == 3) {
        // These look again and do nothing when no way to start them is there any more.
        if (const auto c =
                resolveTool(systemTools()[k], [this](const QString& n) { return find(n); }))
            launch(*c);
        return;
    }
    if (toolFound_[k])
        launch(*toolFound_[k]);
}

} // namespace quillon
