#pragma once

#include "RecordForm.h"

#include <QHash>

#include <array>

class QLabel;

// UPDATEKOMU: adds, changes or deletes one recipient. The first tab is drawn like the face of
// the envelope (the sender's block read from its record, the addressee's block, and the index
// stencil with the destination index in stroke digits); the second like the two sides of
// form 119.
class RecipientForm : public RecordForm {
    Q_OBJECT
public:
    RecipientForm(Context& context, HelpSystem* help, QWidget* parent = nullptr);

    QWidget* control(const QString& name) const { return m_controls.value(name); }
    // The digit each of the six stencil images shows (-1: none).
    std::array<int, 6> shownDigits() const { return m_digits; }

protected:
    QWidget* firstEmptyRequired() const override;
    QWidget* firstControl() const override;
    void beforeRefresh() override;
    void afterRefresh() override;
    void edited(FieldBinding& binding) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildEnvelopeTab(class QTabWidget& sheet);
    void buildNotificationTab(class QTabWidget& sheet);
    void addOptionBox(QWidget& page, const QString& name, const QString& title, QRect box,
                      const QStringList& choices, const QList<int>& xs, int y, const Field& field);
    void refreshDigits();

    QHash<QString, QWidget*> m_controls;
    std::vector<std::unique_ptr<FieldBinding>> m_senderBindings;
    std::array<QLabel*, 6> m_digitImages{};
    std::array<int, 6> m_digits{-1, -1, -1, -1, -1, -1};
};
