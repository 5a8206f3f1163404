/*
 * Builds a scrolling column of group boxes from the host's queue options, one pop-up per option,
 * each item holding its choice keyword as data and each pop-up holding its option keyword as a
 * property. A user's pick sends keyword and choice to the host through ChooseOption, emits failed
 * with the host's text when refused, and then resynchronises every pop-up. GreyChoices is that
 * shared resync: it reads back what the host has chosen and disables each other item the host
 * reports a conflict for.
 */
#include "QueueOptionsView.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QStandardItemModel>
#include <QVBoxLayout>

#include "PrintDialogHost.h"

namespace {

QString Q(const std::string& text) {
    return QString::fromStdString(text);
}

} // namespace

QueueOptionsView::QueueOptionsView(PrintDialogHost& host, QWidget* parent)
    : QWidget(parent), mHost(host) {
    setObjectName(QStringLiteral("queueOptions"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    outer->addWidget(scroll);
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    // With no options from the host the view holds only the stretch, mChoosers stays empty and
    // GreyChoices returns at once.
    const platform::printing::PPDOptionSet* options = mHost.QueueOptions();
    if (options)
        for (const platform::printing::PPDGroupInfo& group : options->Groups()) {
            auto* box = new QGroupBox(Q(group.text.empty() ? group.name : group.text), content);
            auto* form = new QFormLayout(box);
            for (const platform::printing::PPDOptionInfo& option : group.options) {
                // The paper size is set on the general tab, so neither keyword gets a pop-up here.
                if (option.keyword == "PageSize" || option.keyword == "PageRegion")
                    continue;
                auto* combo = new QComboBox(box);
                combo->setObjectName(QStringLiteral("option-") + Q(option.keyword));
                // Chooser, Chosen and GreyChoices all map a pop-up back to its option through this
                // property.
                combo->setProperty("keyword", Q(option.keyword));
                for (const platform::printing::PPDChoiceInfo& choice : option.choices)
                    combo->addItem(Q(choice.text), Q(choice.keyword));
                // findData gives -1 when no item carries the chosen keyword, which leaves the
                // pop-up with no selection.
                combo->setCurrentIndex(combo->findData(Q(options->Chosen(option.keyword))));
                // activated comes from a user's pick, not from setCurrentIndex, so the index
                // changes GreyChoices makes do not call ChooseOption again.
                connect(combo, &QComboBox::activated, this,
                        [this, combo](int index) { Chosen(combo, index); });
                form->addRow(Q(option.text) + QLatin1Char(':'), combo);
                mChoosers.push_back(combo);
            }
            // A group whose options were all skipped is deleted instead of showing as an empty
            // box.
            if (form->rowCount() > 0)
                column->addWidget(box);
            else
                delete box;
        }
    column->addStretch(1);
    scroll->setWidget(content);
    GreyChoices();
}

QComboBox* QueueOptionsView::Chooser(const QString& keyword) const {
    for (QComboBox* combo : mChoosers)
        if (combo->property("keyword").toString() == keyword)
            return combo;
    return nullptr;
}

void QueueOptionsView::Chosen(QComboBox* combo, int index) {
    std::string error;
    // GreyChoices runs even after a refusal, which puts this pop-up back on the choice the host
    // kept.
    if (!mHost.ChooseOption(combo->property("keyword").toString().toStdString(),
                            combo->itemData(index).toString().toStdString(), &error))
        Q_EMIT failed(Q(error));
    GreyChoices();
}

void QueueOptionsView::GreyChoices() {
    const platform::printing::PPDOptionSet* options = mHost.QueueOptions();
    if (!options)
        return;
    for (QComboBox* combo : mChoosers) {
        const std::string keyword = combo->property("keyword").toString().toStdString();
        QSignalBlocker block(combo);
        combo->setCurrentIndex(combo->findData(Q(options->Chosen(keyword))));
        // Without the standard item model, only the selection is synced; items cannot be greyed.
        auto* model = qobject_cast<QStandardItemModel*>(combo->model());
        if (!model)
            continue;
        // The chosen one stays as it is, so the user sees what is set.
        for (int i = 0; i < combo->count(); ++i) {
            // An empty reason means no conflict, so the item is enabled with an empty tool tip;
            // any text both greys the item and explains why.
            const std::string why =
                i == combo->currentIndex()
                    ? std::string()
                    : mHost.OptionConflict(keyword, combo->itemData(i).toString().toStdString());
            model->item(i)->setEnabled(why.empty());
            model->item(i)->setToolTip(Q(why));
        }
    }
}
