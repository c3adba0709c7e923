#pragma once

#include "addressbook/WorkingBrowse.h"

namespace tarvi {

// BROWSEOTKOGO1: the working browse, its two lists side by side with the buttons around them.
class SenderRecipientBrowse : public WorkingBrowse {
    Q_OBJECT
  public:
    SenderRecipientBrowse(std::unique_ptr<Context> context, Workspace& workspace,
                          QWidget* parent = nullptr);
};

} // namespace tarvi
