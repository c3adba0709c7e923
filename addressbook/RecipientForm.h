#pragma once

#include "printing/ui/PrintFitMarks.h"
#include "ui/RecordForm.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>

namespace tarvi {

class BookIndex;

// UPDATEKOMU: adds, changes or deletes one recipient. The first tab is drawn like the face of
// the envelope (the sender's block read from its record, the addressee's block, and the index
// stencil with the destination index in stroke digits); the second like the two sides of
// form 119.
class RecipientForm : public RecordForm {
    Q_OBJECT
  public:
    RecipientForm(Context& context, HelpSystem* help, QWidget* parent = nullptr);

    // The digit each of the six stencil images shows (-1: none).
    std::array<int, 6> shownDigits() const { return m_digits; }
    // The marks of entries that printing would cut; null when the layouts cannot be read.
    const PrintFitMarks* fitMarks() const { return m_fitMarks.get(); }

  protected:
    QWidget* firstEmptyRequired() const override;
    QWidget* firstControl() const override;
    void beforeRefresh() override;
    void afterRefresh() override;
    void edited(FieldBinding& binding) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void refreshDigits();
    void checkFit();
    // Warns under the identifier's entry of a wrong form or check digit, or of another
    // recipient holding it (once the book's index is built: the window never waits for it).
    void checkIdentifier();

    std::array<int, 6> m_digits{-1, -1, -1, -1, -1, -1};
    std::optional<std::int64_t> m_shownIndex; // the index the stencil shows, once shown
    std::unique_ptr<PrintFitMarks> m_fitMarks;
    std::shared_ptr<BookIndex> m_index;
};

} // namespace tarvi
