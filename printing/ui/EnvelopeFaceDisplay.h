#pragma once

#include "ui/ControlTable.h"
#include "ui/FieldBinding.h"

#include <memory>
#include <vector>

namespace tarvi {

// Shows a sender and a recipient in the controls of an envelope face built from `face`: the
// controls bound to the related record show the sender, the others the recipient. For a window
// that shows records and never takes them back.
class EnvelopeFaceDisplay {
  public:
    EnvelopeFaceDisplay(const Controls& controls, std::span<const ControlSpec> face);

    void show(const Record& sender, const Record& recipient) const;

  private:
    std::vector<std::unique_ptr<FieldBinding>> m_sender;
    std::vector<std::unique_ptr<FieldBinding>> m_recipient;
};

} // namespace tarvi
