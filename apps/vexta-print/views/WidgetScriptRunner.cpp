/*
 * Drives the print dialog from a script the way a user would: Step takes one action per timer
 * tick, writes it to the transcript and hands it to Run, StepPreview or a window wait. Step
 * schedules the next tick before running an action, so an action that opens a modal window and
 * blocks in its event loop lets the following actions run inside that window; mRunning counts such
 * nested runs. front chooses the active modal widget as the target, and findWidget resolves names
 * by object name, label buddy, then button text. Fail records the error, and Finish closes windows
 * in front, waits for nested runs to return, then ends the dialog.
 */
#include "WidgetScriptRunner.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDoubleSpinBox>
#include <QFile>
#include <QKeyEvent>
#include <QPointer>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTimer>

#include <cmath>
#include <type_traits>

#include "PreviewPane.h"
#include "PrintDialogHost.h"
#include "PrintDialogWindow.h"

namespace {

// Interval between checks while waiting for a window, the preview, or nested actions to return.
constexpr int kPollMs = 50;

QString Q(const std::string& text) {
    return QString::fromStdString(text);
}

// A text as the user reads it: without mnemonic marks and a trailing colon.
QString Plain(const QString& text) {
    // Example: "&Copies:" gives "Copies"; "Fish && Chips" keeps a single "&"; a lone trailing "&"
    // is dropped.
    QString out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == QLatin1Char('&')) {
            if (i + 1 < text.size() && text[i + 1] == QLatin1Char('&'))
                out += text[++i];
            continue;
        }
        out += text[i];
    }
    // Trimming on both sides of the chop turns "Pages :" into "Pages".
    out = out.trimmed();
    if (out.endsWith(QLatin1Char(':')))
        out.chop(1);
    return out.trimmed();
}

QString Describe(QWidget* widget) {
    // Used in failure messages: the title when there is one, else the object name.
    QString title = widget->windowTitle();
    return title.isEmpty() ? widget->objectName() : title;
}

bool Names(QWidget* window, const QString& name) {
    return window->objectName() == name || window->windowTitle() == name;
}

// What a widget shows, as the script's expect compares it.
QString Shown(QWidget* widget) {
    // Spin boxes give their number, checkable buttons "on" or "off", other buttons their plain
    // text, labels their raw text, tab widgets the current tab's title, and any other widget an
    // empty string.
    if (auto* combo = qobject_cast<QComboBox*>(widget))
        return combo->currentText();
    if (auto* spin = qobject_cast<QSpinBox*>(widget))
        return QString::number(spin->value());
    if (auto* spin = qobject_cast<QDoubleSpinBox*>(widget))
        return QString::number(spin->value());
    if (auto* edit = qobject_cast<QLineEdit*>(widget))
        return edit->text();
    if (auto* button = qobject_cast<QAbstractButton*>(widget))
        return button->isCheckable() ? QString::fromLatin1(button->isChecked() ? "on" : "off")
                                     : Plain(button->text());
    if (auto* label = qobject_cast<QLabel*>(widget))
        return label->text();
    if (auto* tabs = qobject_cast<QTabWidget*>(widget))
        return Plain(tabs->tabText(tabs->currentIndex()));
    return {};
}

bool ItemEnabled(QComboBox* combo, int index) {
    // Only an item the standard model explicitly disables counts as greyed; another model or a
    // missing item counts as enabled.
    auto* items = qobject_cast<QStandardItemModel*>(combo->model());
    QStandardItem* item = items ? items->item(index) : nullptr;
    return !item || item->isEnabled();
}

void SendKey(QWidget* target, Qt::Key key, Qt::KeyboardModifiers modifiers, const QString& text) {
    // The press may close the window and take the target with it.
    QPointer<QWidget> alive(target);
    QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
    QApplication::sendEvent(target, &press);
    if (!alive)
        return;
    QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
    // The release goes to the same widget only when the press left it alive.
    QApplication::sendEvent(alive.data(), &release);
}

// Sets a number box as a user's typing would; false with `error` set when
// `text` is no number in the box's range.
template <typename Box>
bool SetNumberBox(Box* box, const QString& name, const QString& text, QString* error) {
    // A QSpinBox parses an int, so "2.5" fails there and the error gives the box's range; a
    // QDoubleSpinBox parses a double.
    bool ok = false;
    const auto number = [&] {
        if constexpr (std::is_same_v<Box, QSpinBox>)
            return text.toInt(&ok);
        else
            return text.toDouble(&ok);
    }();
    if (!ok || number < box->minimum() || number > box->maximum()) {
        *error = QStringLiteral("\"%1\" takes %2 to %3")
                     .arg(name)
                     .arg(box->minimum())
                     .arg(box->maximum());
        return false;
    }
    // setValue raises the value signals; editingFinished is emitted by hand because leaving the
    // field is what a user would do next.
    box->setFocus(Qt::OtherFocusReason);
    box->setValue(number);
    Q_EMIT box->editingFinished();
    return true;
}

} // namespace

// The transcript stream is held by reference and must outlive the runner.
WidgetScriptRunner::WidgetScriptRunner(PrintDialogWindow& window, WidgetScript script,
                                       std::ostream& transcript, QObject* parent)
    : QObject(parent), mWindow(window), mScript(std::move(script)), mOut(transcript) {}

void WidgetScriptRunner::start() {
    // A zero delay runs the first action only after control returns to the event loop.
    Schedule(0);
}

void WidgetScriptRunner::Schedule(int delayMs) {
    // With this as the timer's context, pending steps are dropped if the runner is destroyed.
    QTimer::singleShot(delayMs, this, [this] { Step(); });
}

QWidget* WidgetScriptRunner::front() const {
    // While a modal window is open, actions go to it rather than to the dialog.
    QWidget* modal = QApplication::activeModalWidget();
    return modal ? modal : &mWindow;
}

QWidget* WidgetScriptRunner::findWidget(QWidget* root, const QString& name) {
    // The root goes first so it can match its own name.
    QList<QWidget*> all = root->findChildren<QWidget*>();
    all.prepend(root);
    // What the user can see wins over what a hidden tab holds.
    auto pick = [&](auto&& matches) -> QWidget* {
        // The first visible match wins; failing that, the first hidden one.
        QWidget* hidden = nullptr;
        for (QWidget* widget : all) {
            QWidget* found = matches(widget);
            if (!found)
                continue;
            if (found == root || found->isVisibleTo(root))
                return found;
            if (!hidden)
                hidden = found;
        }
        return hidden;
    };
    // The passes run in order, so an object-name match, even on a hidden tab, beats a visible
    // label or button with that text.
    if (QWidget* byName = pick([&](QWidget* w) { return w->objectName() == name ? w : nullptr; }))
        return byName;
    if (QWidget* byLabel = pick([&](QWidget* w) -> QWidget* {
            auto* label = qobject_cast<QLabel*>(w);
            // A label with a buddy stands for that buddy, so a label's text finds the field it
            // names.
            return label && label->buddy() && Plain(label->text()) == name ? label->buddy()
                                                                           : nullptr;
        }))
        return byLabel;
    return pick([&](QWidget* w) -> QWidget* {
        auto* button = qobject_cast<QAbstractButton*>(w);
        return button && Plain(button->text()) == name ? button : nullptr;
    });
}

void WidgetScriptRunner::Step() {
    // Set by Fail or at the end of the script; later ticks, including ones scheduled by nested
    // runs, do nothing.
    if (mStopped)
        return;
    const std::vector<WidgetAction>& actions = mScript.Actions();
    if (mNext >= actions.size()) {
        mStopped = true;
        Finish();
        return;
    }
    const WidgetAction& action = actions[mNext];
    // A window action polls every kPollMs until the named window is in front; the clock starts on
    // the first poll, and the action is written to the transcript only once it matches.
    if (action.kind == WidgetAction::Kind::Window) {
        const QString name = Q(action.arguments[0]);
        if (Names(front(), name)) {
            mOut << "> " << action.text << "\n";
            mWaiting = false;
            ++mNext;
            Schedule(0);
            return;
        }
        if (!mWaiting) {
            mWaiting = true;
            mWaitClock.start();
        }
        // With the 10 s limit and 50 ms polls, about 200 checks are made before failing.
        if (mWaitClock.elapsed() > kWindowWaitMs) {
            Fail(QStringLiteral("line %1 (%2): window \"%3\" did not come to the front (in "
                                "front: \"%4\")")
                     .arg(action.line)
                     .arg(Q(action.text), name, Describe(front())));
            return;
        }
        Schedule(kPollMs);
        return;
    }
    if (action.kind == WidgetAction::Kind::Preview) {
        StepPreview(action);
        return;
    }
    // Logged before running, so an action that blocks in a window it opened already shows in the
    // transcript.
    mOut << "> " << action.text << "\n";
    mOut.flush();
    // Advanced before Run so that the scheduled tick, possibly running inside a nested event loop,
    // takes the following action.
    ++mNext;
    // Scheduled first: the action may wait in a window it opens, and the next
    // actions run in that wait.
    Schedule(0);
    QString why;
    // Finish waits while this is above zero, because an outer action is still blocked in a window.
    ++mRunning;
    const bool done = Run(action, &why);
    --mRunning;
    // When a nested action already failed and stopped the script, the outer failure is not
    // reported a second time.
    if (!done && !mStopped)
        Fail(QStringLiteral("line %1 (%2): %3").arg(action.line).arg(Q(action.text), why));
}

void WidgetScriptRunner::StepPreview(const WidgetAction& action) {
    PreviewPane* pane = mWindow.preview();
    const int page = action.arguments.empty() ? 1 : std::stoi(action.arguments[0]);
    auto fail = [&](const QString& why) {
        mWaiting = false;
        Fail(QStringLiteral("line %1 (%2): %3").arg(action.line).arg(Q(action.text), why));
    };
    // The first call logs the action, starts the clock and asks for the page; later calls only
    // poll.
    if (!mWaiting) {
        mOut << "> " << action.text << "\n";
        mOut.flush();
        mWaiting = true;
        mWaitClock.start();
        pane->showPage(page);
        pane->updateNow();
    }
    if (pane->busy()) {
        if (mWaitClock.elapsed() > kPreviewWaitMs)
            return fail(QStringLiteral("the preview did not come within %1 s")
                            .arg(kPreviewWaitMs / 1000));
        Schedule(kPollMs);
        return;
    }
    mWaiting = false;
    // The pane finished without a picture: its problem text goes into the failure.
    if (pane->picturePath().isEmpty())
        return fail(QStringLiteral("no preview: %1").arg(pane->problem()));
    // When the pane ends on another page than the one asked for, the failure reports the job's
    // page count.
    if (pane->page() != page)
        return fail(QStringLiteral("the job has %1 pages").arg(pane->pageCount()));
    QString shown = pane->picturePath();
    // An optional second argument copies the picture to that path; the old file is removed first
    // because QFile::copy does not overwrite.
    if (action.arguments.size() > 1) {
        shown = Q(action.arguments[1]);
        QFile::remove(shown);
        if (!QFile::copy(pane->picturePath(), shown))
            return fail(QStringLiteral("cannot write %1").arg(shown));
    }
    mOut << "preview page " << page << " of " << pane->pageCount() << " ("
         << pane->image().width() << " x " << pane->image().height()
         << " pixels): " << shown.toStdString() << "\n";
    mOut.flush();
    // Advanced only once the page is shown, so each poll retries the same action.
    ++mNext;
    Schedule(0);
}

bool WidgetScriptRunner::Run(const WidgetAction& action, QString* why) {
    // Captured once, so the failure text names the window that was in front when the action began.
    QWidget* window = front();
    const auto& args = action.arguments;
    auto fail = [&](const QString& text) {
        *why = text;
        // An alert in front tells why an action found nothing.
        if (window != &mWindow)
            *why += QStringLiteral(" (in front: \"%1\")").arg(Describe(window));
        return false;
    };

    // Panel actions go to the host, not to a widget; the arguments after the first are passed as
    // the list.
    if (action.kind == WidgetAction::Kind::Panel) {
        std::string error;
        if (!mWindow.host().PerformPanelAction(args[0], {args.begin() + 1, args.end()}, &error))
            return fail(Q(error));
        return true;
    }
    // Grabs the front window, not necessarily the dialog.
    if (action.kind == WidgetAction::Kind::Screenshot) {
        if (!window->grab().save(Q(args[0]), "PNG"))
            return fail(QStringLiteral("cannot write %1").arg(Q(args[0])));
        return true;
    }
    if (action.kind == WidgetAction::Kind::Key) {
        static const struct {
            const char* name;
            Qt::Key key;
            Qt::KeyboardModifiers modifiers;
            const char* text;
        } kKeys[] = {
            {"Return", Qt::Key_Return, Qt::NoModifier, "\r"},
            {"Enter", Qt::Key_Enter, Qt::KeypadModifier, "\r"},
            {"Escape", Qt::Key_Escape, Qt::NoModifier, "\x1b"},
            {"Tab", Qt::Key_Tab, Qt::NoModifier, "\t"},
            {"Backtab", Qt::Key_Backtab, Qt::ShiftModifier, ""},
            {"Space", Qt::Key_Space, Qt::NoModifier, " "},
        };
        // Keys go to the front window's focus widget, else to the window itself.
        QWidget* target = window->focusWidget() ? window->focusWidget() : window;
        for (const auto& key : kKeys)
            if (args[0] == key.name) {
                SendKey(target, key.key, key.modifiers, QString::fromLatin1(key.text));
                return true;
            }
        return fail(QStringLiteral("unknown key"));
    }
    // Only tab widgets visible in the front window are searched; the first title that matches is
    // switched to, and the others seen are listed in the failure.
    if (action.kind == WidgetAction::Kind::Tab) {
        QList<QTabWidget*> tabWidgets = window->findChildren<QTabWidget*>();
        if (auto* self = qobject_cast<QTabWidget*>(window))
            tabWidgets.prepend(self);
        QStringList titles;
        for (QTabWidget* tabs : tabWidgets) {
            if (!tabs->isVisibleTo(window) && tabs != window)
                continue;
            for (int i = 0; i < tabs->count(); ++i) {
                if (Plain(tabs->tabText(i)) != Q(args[0])) {
                    titles << Plain(tabs->tabText(i));
                    continue;
                }
                if (!tabs->isTabEnabled(i))
                    return fail(QStringLiteral("the tab is disabled"));
                tabs->setCurrentIndex(i);
                return true;
            }
        }
        return fail(QStringLiteral("no tab \"%1\" (tabs: %2)")
                        .arg(Q(args[0]), titles.isEmpty() ? QStringLiteral("none")
                                                          : titles.join(QStringLiteral(", "))));
    }

    // The remaining kinds all act on a named widget.
    QWidget* widget = findWidget(window, Q(args[0]));
    if (!widget)
        return fail(QStringLiteral("no widget \"%1\" in \"%2\"").arg(Q(args[0]), Describe(window)));
    if (action.kind == WidgetAction::Kind::Expect) {
        const QString shown = Shown(widget);
        const QString wanted = Q(args[1]);
        bool numeric = false;
        const double number = wanted.toDouble(&numeric);
        // Spin boxes compare numerically too: wanted "2.50" against shown "2.5" differs as text,
        // but the difference is 0, below 1e-6, so it passes.
        if (shown == wanted ||
            (numeric &&
             (qobject_cast<QDoubleSpinBox*>(widget) || qobject_cast<QSpinBox*>(widget)) &&
             std::abs(shown.toDouble() - number) < 1e-6))
            return true;
        return fail(
            QStringLiteral("\"%1\" shows \"%2\", not \"%3\"").arg(Q(args[0]), shown, wanted));
    }
    // Expect reads disabled widgets too; every other widget action refuses them.
    if (!widget->isEnabled())
        return fail(QStringLiteral("\"%1\" is disabled").arg(Q(args[0])));

    switch (action.kind) {
    case WidgetAction::Kind::Select: {
        auto* combo = qobject_cast<QComboBox*>(widget);
        if (!combo)
            return fail(QStringLiteral("\"%1\" is not a pop-up").arg(Q(args[0])));
        const QString item = Q(args[1]);
        int index = -1;
        QStringList items;
        // An item matches by its plain text or its data, so a QueueOptionsView pop-up can be
        // driven by choice keyword; the first match wins.
        for (int i = 0; i < combo->count(); ++i) {
            items << combo->itemText(i);
            if (index < 0 &&
                (Plain(combo->itemText(i)) == item || combo->itemData(i).toString() == item))
                index = i;
        }
        if (index < 0)
            return fail(QStringLiteral("\"%1\" has no item \"%2\" (items: %3)")
                            .arg(Q(args[0]), item, items.join(QStringLiteral(", "))));
        if (!ItemEnabled(combo, index))
            return fail(QStringLiteral("item \"%1\" of \"%2\" is greyed").arg(item, Q(args[0])));
        // setCurrentIndex does not emit activated, so both activated signals are raised by hand,
        // as for a user's pick.
        combo->setFocus(Qt::OtherFocusReason);
        combo->setCurrentIndex(index);
        Q_EMIT combo->activated(index);
        Q_EMIT combo->textActivated(combo->itemText(index));
        return true;
    }
    case WidgetAction::Kind::Set: {
        const QString value = Q(args[1]);
        QString error;
        if (auto* spin = qobject_cast<QSpinBox*>(widget))
            return SetNumberBox(spin, Q(args[0]), value, &error) || fail(error);
        if (auto* spin = qobject_cast<QDoubleSpinBox*>(widget))
            return SetNumberBox(spin, Q(args[0]), value, &error) || fail(error);
        auto* edit = qobject_cast<QLineEdit*>(widget);
        if (!edit)
            return fail(QStringLiteral("\"%1\" is not a text field").arg(Q(args[0])));
        if (edit->isReadOnly())
            return fail(QStringLiteral("\"%1\" is read-only").arg(Q(args[0])));
        // Typed key by key, so the field's own checks see every character.
        edit->setFocus(Qt::OtherFocusReason);
        // Selecting all and sending Delete clears the old text; each character is then a key event
        // carrying only its text, so the field's validator and mask judge every character.
        edit->selectAll();
        if (edit->hasSelectedText())
            SendKey(edit, Qt::Key_Delete, Qt::NoModifier, QString());
        for (QChar c : value)
            SendKey(edit, Qt::Key_unknown, Qt::NoModifier, QString(c));
        Q_EMIT edit->editingFinished();
        return true;
    }
    case WidgetAction::Kind::Check: {
        auto* button = qobject_cast<QAbstractButton*>(widget);
        if (!button || !button->isCheckable())
            return fail(QStringLiteral("\"%1\" is not a check box").arg(Q(args[0])));
        // A click is made only when the state differs; any value other than "on" means off.
        if (button->isChecked() != (args[1] == "on"))
            button->click();
        return true;
    }
    case WidgetAction::Kind::Click: {
        auto* button = qobject_cast<QAbstractButton*>(widget);
        if (!button)
            return fail(QStringLiteral("\"%1\" is not a button").arg(Q(args[0])));
        // The click may open a modal window and block here; the tick Step scheduled earlier
        // continues the script inside it.
        button->click();
        return true;
    }
    default:
        return fail(QStringLiteral("not an action on a widget"));
    }
}

void WidgetScriptRunner::Fail(const QString& why) {
    // A non-empty mError is what makes failed() true.
    mError = why;
    mStopped = true;
    mOut << "failed: " << why.toStdString() << "\n";
    mOut.flush();
    Finish();
}

void WidgetScriptRunner::Finish() {
    // The windows in front close first; the dialog ends once no action waits
    // in one of them (their callers still hold the panels).
    QWidget* top = QApplication::activeModalWidget();
    // Each pass closes one window in front and retries after kPollMs until the dialog itself is in
    // front; a QDialog is rejected so its exec returns.
    if (top && top != &mWindow) {
        if (auto* dialog = qobject_cast<QDialog*>(top))
            dialog->reject();
        else
            top->close();
        QTimer::singleShot(kPollMs, this, [this] { Finish(); });
        return;
    }
    if (mRunning > 0) {
        QTimer::singleShot(kPollMs, this, [this] { Finish(); });
        return;
    }
    // A failure ends the dialog through fail; a successful script leaves a printed or cancelled
    // dialog as it is and cancels one still open.
    if (failed()) {
        mWindow.fail(mError);
    } else if (mWindow.outcome() == PrintDialogWindow::Outcome::Open) {
        mOut << "end of script: dialog closed without printing\n";
        mWindow.reject();
    }
    mOut.flush();
}
