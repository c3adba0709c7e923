#pragma once

#include "RecordForm.h"

// UPDATEOTKOGO: adds, changes or deletes one sender.
class SenderForm : public RecordForm {
    Q_OBJECT
public:
    SenderForm(Context& context, HelpSystem* help, QWidget* parent = nullptr);

protected:
    QWidget* firstEmptyRequired() const override;
    QWidget* firstControl() const override;
    void resizeEvent(QResizeEvent* event) override;
};
