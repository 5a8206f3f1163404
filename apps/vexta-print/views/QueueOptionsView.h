// QueueOptionsView: the options of a queue no panel serves, as its PPD groups
// them: one box per group, a pop-up per option (the paper size stays on the
// general tab), each choice greyed while the other choices exclude it, with
// the reason as its tool tip. Every choice is a step of PrintDialogHost.
#pragma once

#include <QWidget>

#include <vector>

class PrintDialogHost;
class QComboBox;

class QueueOptionsView : public QWidget {
    Q_OBJECT
public:
    QueueOptionsView(PrintDialogHost& host, QWidget* parent = nullptr);

    // The pop-up of an option by its keyword (without "*"); null when not shown.
    QComboBox* Chooser(const QString& keyword) const;
    // Greys the choices the current ones exclude (after a change elsewhere too).
    void GreyChoices();

Q_SIGNALS:
    // A choice failed (the text says why).
    void failed(const QString& why);

private:
    void Chosen(QComboBox* combo, int index);

    PrintDialogHost& mHost;
    std::vector<QComboBox*> mChoosers;
};
