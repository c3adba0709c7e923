// The protocol between a list and the form it calls: what the list hears back, and how a form
// left by a toolbar button is followed by a move and the next form.

#include "support/ScriptedReporter.h"
#include "support/WindowBench.h"
#include "ui/ListFormCall.h"
#include "ui/ProcedureWindow.h"
#include "ui/context/Context.h"

#include <QMdiSubWindow>
#include <QPointer>
#include <QTest>

using namespace tarvi;

namespace {

// A form that ends when the test says so.
class StubForm : public ProcedureWindow {
  public:
    explicit StubForm(Context& context)
        : ProcedureWindow(context, QStringLiteral("Updatekomu"), true),
          action(context.takeRequest()) {}
    void end(const FormResult& result) {
        finish(result);
        parentWidget()->close();
    }
    const Request action;
};

QString named(Request action) {
    switch (action) {
    case Request::Insert:
        return QStringLiteral("insert");
    case Request::Change:
        return QStringLiteral("change");
    case Request::Delete:
        return QStringLiteral("delete");
    default:
        return QStringLiteral("other");
    }
}

} // namespace

class TestListFormCall : public QObject {
    Q_OBJECT
  private slots:
    void followsTheForm_data();
    void followsTheForm();
    void refusedPreparationCallsNoForm();
    void formOutlivingTheWorkspaceAnswersNoOne();
};

void TestListFormCall::followsTheForm_data() {
    QTest::addColumn<Request>("action");
    QTest::addColumn<int>("movement");
    QTest::addColumn<bool>("moves");
    QTest::addColumn<bool>("changeAfterMove");
    QTest::addColumn<QStringList>("steps");
    const QStringList saved{QStringLiteral("form change"), QStringLiteral("returned change 7")};
    QTest::newRow("saved") << Request::Change << 0 << true << false << saved;
    QTest::newRow("next: the next record's form")
        << Request::Change << toolbar::Next << true << false
        << saved + QStringList{QStringLiteral("move 3009"), QStringLiteral("form change")};
    QTest::newRow("an insert goes on inserting after a move")
        << Request::Insert << toolbar::Next << true << false
        << QStringList{QStringLiteral("form insert"), QStringLiteral("returned insert 7"),
                       QStringLiteral("move 3009"), QStringLiteral("form insert")};
    QTest::newRow("insert button from a change")
        << Request::Change << toolbar::Insert << true << false
        << saved + QStringList{QStringLiteral("move 3001"), QStringLiteral("form insert")};
    QTest::newRow("no move, no form") << Request::Change << toolbar::Next << false << false
                                      << saved + QStringList{QStringLiteral("move 3009")};
    QTest::newRow("a delete followed by a change where the list says so")
        << Request::Delete << toolbar::Next << true << true
        << QStringList{QStringLiteral("form delete"), QStringLiteral("returned delete 7"),
                       QStringLiteral("move 3009"), QStringLiteral("form change")};
}

void TestListFormCall::followsTheForm() {
    QFETCH(Request, action);
    QFETCH(int, movement);
    QFETCH(bool, moves);
    QFETCH(bool, changeAfterMove);
    QFETCH(QStringList, steps);
    WindowBench bench(QSize(1000, 700));
    auto* list = new ProcedureWindow(
        std::make_unique<Context>(bench.store(), std::make_unique<ScriptedReporter>()),
        QStringLiteral("Browseotkogo1"), true);
    bench.workspace->open(list);
    QStringList log;
    QList<QPointer<StubForm>> forms;
    FormCallSteps formSteps;
    formSteps.prepare = [&](Request) -> Workspace::CalledFactory {
        return [&](Context& c) {
            auto* form = new StubForm(c);
            log << QStringLiteral("form ") + named(form->action);
            forms << form;
            return form;
        };
    };
    formSteps.returned = [&](Request a, const FormResult& r) {
        log << QStringLiteral("returned %1 %2").arg(named(a)).arg(r.savedPosition);
    };
    formSteps.move = [&](int button) {
        log << QStringLiteral("move %1").arg(button);
        return moves;
    };
    if (changeAfterMove)
        formSteps.repeated = [](Request) { return Request::Change; };
    ListFormCall call(*list, *bench.workspace, formSteps);

    call.start(action);
    QCOMPARE(forms.size(), 1);
    QVERIFY(!list->parentWidget()->isEnabled());
    forms.first()->end({Response::Completed, 7, movement});
    QTRY_COMPARE(log, steps);
    // A form that followed is open on the list's context, the list waiting for it.
    const bool followed = steps.last().startsWith(QStringLiteral("form"));
    QCOMPARE(forms.size(), followed ? 2 : 1);
    QCOMPARE(list->parentWidget()->isEnabled(), !followed);
    if (followed) {
        forms.last()->end({Response::Cancelled, 0, 0});
        QTRY_VERIFY(list->parentWidget()->isEnabled());
    }
}

void TestListFormCall::refusedPreparationCallsNoForm() {
    WindowBench bench(QSize(1000, 700));
    auto* list = new ProcedureWindow(
        std::make_unique<Context>(bench.store(), std::make_unique<ScriptedReporter>()),
        QStringLiteral("Browseotkogo1"), true);
    bench.workspace->open(list);
    int returned = 0;
    FormCallSteps formSteps;
    formSteps.prepare = [](Request) { return Workspace::CalledFactory(); };
    formSteps.returned = [&](Request, const FormResult&) { ++returned; };
    formSteps.move = [](int) { return true; };
    ListFormCall call(*list, *bench.workspace, formSteps);
    call.start(Request::Change);
    QVERIFY(list->parentWidget()->isEnabled());
    QCOMPARE(bench.mdi->subWindowList().size(), 1);
    QCOMPARE(returned, 0);
}

// The frame closing with a form open takes down its workspace before its windows: the form's
// going must not reach a list whose frame is half gone.
void TestListFormCall::formOutlivingTheWorkspaceAnswersNoOne() {
    WindowBench bench(QSize(1000, 700));
    auto* list = new ProcedureWindow(
        std::make_unique<Context>(bench.store(), std::make_unique<ScriptedReporter>()),
        QStringLiteral("Browseotkogo1"), true);
    bench.workspace->open(list);
    QPointer<StubForm> form;
    int returned = 0;
    FormCallSteps formSteps;
    formSteps.prepare = [&](Request) -> Workspace::CalledFactory {
        return [&](Context& c) { return form = new StubForm(c); };
    };
    formSteps.returned = [&](Request, const FormResult&) { ++returned; };
    formSteps.move = [](int) { return true; };
    ListFormCall call(*list, *bench.workspace, formSteps);
    call.start(Request::Change);
    QVERIFY(form);
    bench.workspace.reset();
    delete form->parentWidget();
    QCOMPARE(returned, 0);
    QVERIFY(!list->parentWidget()->isEnabled());
}

QTEST_MAIN(TestListFormCall)
#include "tst_listformcall.moc"
