/*
 * Keeps OK from closing the dialog while `check` returns a position, and puts the cursor there.
 */
#include "ui/CheckedInputDialog.h"

#include <QLineEdit>

namespace tarvi {

CheckedInputDialog::CheckedInputDialog(QWidget* parent, Check check)
    : QInputDialog(parent), m_check(std::move(check)) {}

void CheckedInputDialog::done(int result) {
    if (result == Accepted) {
        // A fault of 3 puts the cursor before the fourth character. Returning skips
        // QInputDialog::done, so the dialog stays open. Cancel always closes.
        if (const std::optional<int> fault = m_check(textValue())) {
            if (auto* edit = findChild<QLineEdit*>()) {
                edit->setFocus();
                edit->deselect();
                edit->setCursorPosition(*fault);
            }
            return;
        }
    }
    QInputDialog::done(result);
}

} // namespace tarvi
