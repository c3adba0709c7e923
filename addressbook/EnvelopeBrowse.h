#pragma once

#include "addressbook/WorkingBrowse.h"

#include <array>
#include <optional>

namespace tarvi {

class EnvelopeFaceDisplay;

// BROWSEOTKOGO11: the working browse with its lists one above the other and, beside them, the
// face of an envelope showing the highlighted sender as the return address and the highlighted
// recipient as the destination, with the destination index in the stencil's stroke digits.
class EnvelopeBrowse : public WorkingBrowse {
    Q_OBJECT
  public:
    EnvelopeBrowse(std::unique_ptr<Context> context, Workspace& workspace,
                   QWidget* parent = nullptr);
    ~EnvelopeBrowse() override;

    // The digit each of the six stencil pictures shows (-1: none).
    std::array<int, 6> shownDigits() const { return m_digits; }

  protected:
    void redisplay() override;
    void printTargetSet() override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    std::unique_ptr<EnvelopeFaceDisplay> m_face;
    std::array<int, 6> m_digits{-1, -1, -1, -1, -1, -1};
    std::optional<std::int64_t> m_shownIndex; // the index the stencil shows, once shown
};

} // namespace tarvi
