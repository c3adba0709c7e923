#pragma once

#include "layouts/SampleAddress.h"
#include "storage/Schema.h"
#include "ui/RecordForm.h"

#include <QPointer>
#include <optional>

namespace tarvi {

class FontChoiceDialog;
class LayoutPreview;
class PreviewWindow;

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

    // The piece beside the form, drawn with the form's values; opened by ?PAGEVIEW.
    LayoutPreview* showPiece();
    // A proof of the three pieces with the form's values, in the print preview; ?TESTPAGE.
    PreviewWindow* printProof();
    // The piece the clerk is fitting: the envelope on the first tab, on the second the side of
    // form 119 whose box has the focus (the front when none has).
    las::Report currentPiece() const;

    ~LayoutForm() override;

  protected:
    void edited(FieldBinding& binding) override;
    QWidget* firstEmptyRequired() const override { return nullptr; }
    QWidget* firstControl() const override;

  private:
    const SampleAddress& sample();
    void refreshPiece();

    std::optional<SampleAddress> m_sample;
    QPointer<LayoutPreview> m_piece;
    las::Report m_lastNotificationSide = las::Report::Front;
};

} // namespace tarvi
