#pragma once

#include "ui/ControlTable.h"
#include "ui/FormCall.h"
#include "ui/ToolbarButtons.h"

#include <QList>
#include <QPoint>
#include <QPointer>
#include <QSize>
#include <QWidget>
#include <memory>
#include <optional>
#include <vector>

namespace tarvi {

class Context;

// A window that is a procedure: it works on a context (its own, or its caller's), keeps its
// placement under a section of the settings file, and takes part in the window help. It keeps
// its controls in proportion as it grows, may always open at one place of the frame, and
// answers the frame's record toolbar from a table.
class ProcedureWindow : public QWidget, public ToolbarClient {
    Q_OBJECT
  public:
    // On the caller's context.
    ProcedureWindow(Context& context, QString section, bool resizable, QWidget* parent = nullptr);
    // On a context of its own, which lives as long as the window.
    ProcedureWindow(std::unique_ptr<Context> context, QString section, bool resizable,
                    QWidget* parent = nullptr);
    ~ProcedureWindow() override;

    Context& context() const { return *m_context; }
    const QString& section() const { return m_section; }
    QSize designSize() const { return m_design; }
    bool isResizable() const { return m_resizable; }

    // The help topic this window names when it opens (empty: none).
    QString helpTopic;

    // True when the procedure ended before its window was shown (a form given a delete).
    virtual bool finishedBeforeShown() const { return false; }
    // How the procedure ended, for the window that called it; cancelled until it says.
    const FormResult& result() const { return m_result; }

    // The control named `name`, or nullptr.
    QWidget* control(const QString& name) const { return m_controls.find(name); }
    // The control named `name` as a `T`; a wrong name or type stops the program, naming it.
    template <typename T> T& control(const QString& name) const { return m_controls.get<T>(name); }

    bool toolbarButtonEnabled(int button) const override;
    QString toolbarButtonTooltip(int button) const override;

  signals:
    // What this window answers to the frame's record toolbar has changed.
    void toolbarStateChanged();
    // The procedure has ended as `result` says; its window closes next.
    void finished(const FormResult& result);

  public:
    // A window called on this window's context: it closes before this one and never outlives
    // the context it works on.
    void addDependent(QWidget* frame);
    // Closes the dependent windows; false when one of them stays open (its user said No).
    bool closeDependents();
    // Says `text` in the frame's status bar for a while.
    void sayInStatusBar(const QString& text);

  protected:
    // The window's icon, font and background picture, and its design size in dialog units:
    // the smallest it may get, and the size at which its controls stand at their design
    // places; they grow in proportion with it.
    void setDesign(const QString& icon, int points, QSize designDlu,
                   const QString& backgroundPicture = {});
    // The place of the frame, in dialog units, at which the window always opens, whatever the
    // settings file held.
    void openAlwaysAt(QPoint dlu) { m_fixedPlace = dlu; }
    // The record-toolbar buttons this window answers; the others are disabled while it is
    // active.
    void answerToolbar(std::vector<ToolbarRow> rows) { m_toolbar = std::move(rows); }
    // Run once, when the window is first shown: before it goes to its fixed place, and after.
    virtual void firstShowing() {}
    virtual void firstShown() {}

    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

    // Ends the procedure: its response goes to the context's GlobalResponse and, whole, to the
    // caller.
    void finish(const FormResult& result);
    // Builds the controls of a table onto this window.
    void build(std::span<const ControlSpec> table) { buildControls(*this, table, m_controls); }
    Controls& controls() { return m_controls; }

  private:
    const ToolbarRow* toolbarRow(int button) const;

    Controls m_controls;
    FormResult m_result;
    std::vector<ToolbarRow> m_toolbar;
    QSize m_design;
    std::optional<QPoint> m_fixedPlace;
    bool m_shownOnce = false;
    QList<QPointer<QWidget>> m_dependents;
    std::unique_ptr<Context> m_ownContext;
    Context* m_context;
    QString m_section;
    bool m_resizable;
};

} // namespace tarvi
