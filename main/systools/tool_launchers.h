#pragma once
#include "platform/services.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <optional>

class QAction;
class QMenu;
class QWidget;

namespace quillon {

// One way to start a tool: a program found on PATH with its arguments; needs names further
// programs that must be found too (a terminal's command, say).
struct ToolCommand {
    QString program;
    QStringList arguments;
    QStringList needs;
};

// A menu entry's tool: its caption and the ways to start it, the first found wins.
struct ToolEntry {
    QString caption;
    QList<ToolCommand> commands;
};

// The desktop's own tools in place of the classic control-panel applets and system tools.
const ToolEntry& controlPanelOpener();                 // FormMenu30
const std::array<ToolEntry, 5>& controlPanelApplets(); // FormMenu31
const std::array<ToolEntry, 5>& systemTools();         // FormMenu41

// Finds a program by name: its full path, or empty when it is not there.
using ProgramFinder = std::function<QString(const QString& name)>;
// The first command of the entry whose program (and whatever it needs) is found, with the
// program's full path; nullopt when none is.
std::optional<ToolCommand> resolveTool(const ToolEntry& entry, const ProgramFinder& find);

// The submenus "コントロールパネル" (FormMenu3: FormMenu30, FormMenu31 0–4) and "システムツール"
// (FormMenu41 0–4) and their launches. The preparation shows, hides, enables and captions the
// entries by what is found; the entries keep what the last preparation set. Menus owned
// here. Window thread only.
class ToolLaunchers : public QObject {
    Q_OBJECT
public:
    ToolLaunchers(const Services& services, QWidget* owner, QObject* parent = nullptr);
    ~ToolLaunchers() override;

    // Control panel rows visible exactly when their tool is found.
    void prepareControlPanel();
    // The registry editor enabled when found, rows 1–4 visible when found; with nothing
    // at all one disabled "(なし)" entry, else a disabled registry editor is hidden.
    void prepareSystemTools();

    void openControlPanel();        // FormMenu30
    void launchControlPanel(int k); // FormMenu31
    void launchSystemTool(int k);   // FormMenu41
    // Starts the program at once with its window shown; false when it could not be started
    // (the user is told).
    bool launch(const ToolCommand& command);

    // Tests set where programs are found; the default searches PATH.
    ProgramFinder findProgram;

    QMenu* FormMenu3 = nullptr; // "コントロールパネル"
    QAction* FormMenu30 = nullptr;
    std::array<QAction*, 5> FormMenu31{};
    QMenu* FormMenu4 = nullptr; // "システムツール"
    std::array<QAction*, 5> FormMenu41{};

private:
    QString find(const QString& name) const;
    Services services_;
    QWidget* owner_;
    // What the last preparation found for the rows whose launch does not look again.
    std::array<std::optional<ToolCommand>, 5> panelFound_{};
    std::array<std::optional<ToolCommand>, 5> toolFound_{};
};

} // namespace quillon
