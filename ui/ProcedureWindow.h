#pragma once

#include "ui/ControlTable.h"
#include "ui/FormCall.h"

#include <QList>
#include <QPointer>
#include <QWidget>

#include <memory>

class Context;

// A window that is a procedure: it works on a context (its own, or its caller's), keeps its
// placement under a section of the settings file, and takes part in the window help.
class ProcedureWindow : public QWidget {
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
    template <typename T>
    T& control(const QString& name) const {
        return m_controls.get<T>(name);
    }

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

protected:
    // Ends the procedure: its response goes to the context's GlobalResponse and, whole, to the
    // caller.
    void finish(const FormResult& result);
    // Builds the controls of a table onto this window.
    void build(std::span<const ControlSpec> table) { buildControls(*this, table, m_controls); }
    Controls& controls() { return m_controls; }

private:
    Controls m_controls;
    FormResult m_result;
    QList<QPointer<QWidget>> m_dependents;
    std::unique_ptr<Context> m_ownContext;
    Context* m_context;
    QString m_section;
    bool m_resizable;
};
