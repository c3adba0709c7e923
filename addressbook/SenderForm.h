#pragma once

#include "RecordForm.h"

#include <QHash>

class QLineEdit;

// UPDATEOTKOGO: adds, changes or deletes one sender.
class SenderForm : public RecordForm {
    Q_OBJECT
public:
    SenderForm(Context& context, HelpSystem* help, QWidget* parent = nullptr);

    QWidget* control(const QString& name) const { return m_controls.value(name); }

protected:
    QWidget* firstEmptyRequired() const override;
    QWidget* firstControl() const override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QHash<QString, QWidget*> m_controls;
};
