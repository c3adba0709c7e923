#pragma once

#include "RecordForm.h"
#include "Schema.h"

class FontChoiceDialog;

// UPDATELAST: changes or deletes one print layout: its number and name, the fonts of the
// sender's and the addressee's lines on the envelope, and the 63 positions, each a pair of
// spin boxes standing on a map of the envelope or of form 119 where the element prints.
class LayoutForm : public RecordForm {
    Q_OBJECT
public:
    LayoutForm(Context& context, HelpSystem* help, QWidget* parent = nullptr);

    // The font buttons' action: the group's font through the hand-over values and the dialog.
    void chooseFont(las::FontGroup group);
    // The font dialog while it is open, otherwise null.
    FontChoiceDialog* fontDialog() const;

protected:
    QWidget* firstEmptyRequired() const override { return nullptr; }
    QWidget* firstControl() const override;
    void resizeEvent(QResizeEvent* event) override;
};
