#pragma once

#include <QInputDialog>
#include <functional>
#include <optional>

namespace tarvi {

// A text input dialog that stays open while its text is refused, so that the clerk mends what
// was typed instead of typing it all again. `check` is asked on OK; it says why itself and
// returns where in the text the fault lies, where the cursor goes; nothing accepts the text.
class CheckedInputDialog : public QInputDialog {
    Q_OBJECT
  public:
    using Check = std::function<std::optional<int>(const QString& text)>;
    CheckedInputDialog(QWidget* parent, Check check);

    void done(int result) override;

  private:
    Check m_check;
};

} // namespace tarvi
