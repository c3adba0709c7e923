#pragma once

#include "printing/ui/PrintFitMarks.h"
#include "ui/RecordForm.h"

#include <memory>

namespace tarvi {

// UPDATEOTKOGO: adds, changes or deletes one sender.
class SenderForm : public RecordForm {
    Q_OBJECT
  public:
    SenderForm(Context& context, HelpSystem* help, QWidget* parent = nullptr);
    ~SenderForm() override;

    // The marks of entries that printing would cut; null when the layouts cannot be read.
    const PrintFitMarks* fitMarks() const { return m_fitMarks.get(); }

  protected:
    QWidget* firstEmptyRequired() const override;
    QWidget* firstControl() const override;
    void afterRefresh() override;
    void edited(FieldBinding& binding) override;

  private:
    void checkFit();

    std::unique_ptr<PrintFitMarks> m_fitMarks;
};

} // namespace tarvi
