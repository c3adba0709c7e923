#pragma once

#include "ui/FieldBinding.h"
#include "ui/ProcedureWindow.h"
#include "ui/ToolbarButtons.h"

#include <memory>
#include <vector>

class QAbstractButton;

namespace tarvi {

class HelpSystem;
class Relation;
enum class Request : std::uint8_t;

// What the record forms share: the request taken on opening (a delete is done without
// showing the window), the title "Добавить" or "Изменить", saving with required entries,
// cancelling with message 10 when something changed, the history key (Ctrl+H), and the
// frame's record toolbar (movement buttons save and leave their number for the list).
class RecordForm : public ProcedureWindow {
    Q_OBJECT
  public:
    RecordForm(Context& context, Relation& relation, QString section, QString helpTopic,
               HelpSystem* help);
    ~RecordForm() override;

    Request request() const { return m_request; }
    bool finishedBeforeShown() const override { return m_finished && !isVisible(); }

    // Saves as ?OK does; false (the form stays open) when something stopped it.
    bool save();
    // Cancels as ?CANCEL does; false when the user chose to stay.
    bool cancel();
    // Puts the history copy's value of the field bound to `control` back.
    void restoreFromHistory(QWidget* control);
    void showHelp();

  protected:
    // Takes the request and opens the file; carries out a delete at once. Concrete forms call
    // it at the end of their constructor, after binding their controls.
    void begin();

    FieldBinding& bind(std::unique_ptr<FieldBinding> binding);
    // Binds every control of `table` that shows a field.
    void bindControls(std::span<const ControlSpec> table);
    // Shows the related record in the controls bound to it (they are never written back).
    void showRelated(const Record& related);
    // ?OK saves, ?CANCEL cancels, ?HELP shows the rules of addressing; none takes the focus.
    void connectButtons(QAbstractButton* ok, QAbstractButton* cancelButton, QAbstractButton* help);
    // Shows the buffer in every control.
    void refresh();
    // Entries that may not be left empty, in the order they are checked.
    virtual QWidget* firstEmptyRequired() const = 0;
    virtual QWidget* firstControl() const = 0;
    // Runs before every full refresh.
    virtual void beforeRefresh() {}
    // Runs after every full refresh.
    virtual void afterRefresh() {}
    // A control changed by the user: the buffer is updated and its twins refreshed.
    virtual void edited(FieldBinding& binding);

    Record& buffer() const;

    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    std::vector<ToolbarRow> toolbarRows();
    // Saves as ?OK does and leaves the form as the toolbar button `movement` says (0: none).
    bool saveLeaving(int movement);
    void end(Response response, int movement = 0);
    // Brings a required entry left empty into view, puts the cursor there and says why.
    void showRequired(QWidget& entry);
    bool storeAll();
    // Takes one control's value; when it cannot be taken, says why and puts the focus back.
    bool storeChecked(const FieldBinding& binding);

    Relation& m_relation;
    HelpSystem* m_help;
    Request m_request;
    std::vector<std::unique_ptr<FieldBinding>> m_bindings;
    std::vector<std::unique_ptr<FieldBinding>> m_relatedBindings;
    QByteArray m_atOpening;
    bool m_opened = false;
    bool m_finished = false;
    bool m_loading = false;
    bool m_shown = false;
};

} // namespace tarvi
