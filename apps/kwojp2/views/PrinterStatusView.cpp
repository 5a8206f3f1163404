/*
 * Shows the session's server information in a two-column grid built once, plus toner bars and a
 * tray table that ShowStatus rebuilds from the session's current values. The Refresh button asks
 * the session to refresh printer status, then rebuilds those two parts; the server grid is not
 * rebuilt.
 */
#include "PrinterStatusView.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

#include "JPSession.h"

namespace {

QString InfoName(int item) {
    switch (item) {
    case JPServerName: return PrinterStatusView::tr("Server name");
    case JPServerVersion: return PrinterStatusView::tr("Server version");
    case JPDiskAvailable: return PrinterStatusView::tr("Disk available");
    case JPDiskTotal: return PrinterStatusView::tr("Disk total");
    case JPMemAvailable: return PrinterStatusView::tr("Memory available");
    case JPProductFamily: return PrinterStatusView::tr("Product family");
    case JPServerOS: return PrinterStatusView::tr("Operating system");
    case JPPCLSupport: return PrinterStatusView::tr("PCL");
    case JPPSSupport: return PrinterStatusView::tr("PostScript");
    case JPTintGuard: return PrinterStatusView::tr("TintGuard");
    case JPMemSize: return PrinterStatusView::tr("Memory");
    // An unknown item number still gets a row, named by its number.
    default: return PrinterStatusView::tr("Item %1").arg(item);
    }
}

QProgressBar* Bar(int level, int maximum, QWidget* parent) {
    auto* bar = new QProgressBar(parent);
    // A non-positive maximum falls back to 100 so the bar has a range; the level is clamped into
    // it, so a level of 150 out of 100 shows 100%.
    bar->setRange(0, maximum > 0 ? maximum : 100);
    bar->setValue(std::clamp(level, 0, bar->maximum()));
    bar->setFormat(QStringLiteral("%p%"));
    return bar;
}

void Clear(QLayout* layout) {
    // Taking item 0 until none is left empties the layout front to back; nested layouts are
    // emptied before their item is deleted.
    while (QLayoutItem* item = layout->takeAt(0)) {
        if (QLayout* inner = item->layout())
            Clear(inner);
        // Deletes the toner labels and bars as well as the layout items, and deleting a null
        // widget does nothing.
        delete item->widget();
        delete item;
    }
}

} // namespace

PrinterStatusView::PrinterStatusView(JPSession& session, QWidget* parent)
    : QWidget(parent), mSession(session) {
    setObjectName(QStringLiteral("printerStatus"));
    auto* layout = new QVBoxLayout(this);

    // Two columns of name and value: eleven items stay readable.
    auto* info = new QGroupBox(tr("Server"), this);
    auto* grid = new QGridLayout(info);
    int index = 0;
    const auto& items = mSession.ServerInformation();
    // Rows are half the items rounded up: eleven items give six rows, with items 0–5 in columns
    // 0–1 and items 6–10 in columns 2–3.
    const int rows = static_cast<int>((items.size() + 1) / 2);
    for (const auto& [item, value] : items) {
        // Items fill the first column pair top to bottom, then the second: with six rows, index 7
        // goes to row 1, column 2. The max with 1 keeps the division defined.
        const int row = index % std::max(rows, 1), column = (index / std::max(rows, 1)) * 2;
        grid->addWidget(new QLabel(InfoName(item) + ":", info), row, column);
        auto* text = new QLabel(QString::fromStdString(value), info);
        text->setTextInteractionFlags(Qt::TextSelectableByMouse);
        grid->addWidget(text, row, column + 1);
        ++index;
    }
    if (items.empty())
        grid->addWidget(new QLabel(tr("No server information"), info), 0, 0);
    // Only the value columns stretch, so the names keep their width.
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    layout->addWidget(info);

    auto* toners = new QGroupBox(tr("Toner"), this);
    mToners = new QVBoxLayout(toners);
    layout->addWidget(toners);

    auto* trays = new QGroupBox(tr("Trays"), this);
    auto* trayLayout = new QVBoxLayout(trays);
    mTrays = new QTableWidget(trays);
    mTrays->setObjectName(QStringLiteral("trays"));
    mTrays->setColumnCount(4);
    mTrays->setHorizontalHeaderLabels({tr("Tray"), tr("Media"), tr("Size"), tr("Level")});
    mTrays->horizontalHeader()->setStretchLastSection(true);
    mTrays->verticalHeader()->hide();
    mTrays->setMinimumHeight(120);
    mTrays->setEditTriggers(QAbstractItemView::NoEditTriggers);
    trayLayout->addWidget(mTrays);
    // Stretch factor 1 gives any spare height to the tray table.
    layout->addWidget(trays, 1);

    mRefresh = new QPushButton(tr("Refresh"), this);
    mRefresh->setObjectName(QStringLiteral("refreshStatus"));
    mRefresh->setToolTip(tr("Ask the printer for its toner levels and trays again"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(mRefresh);
    layout->addLayout(buttons);
    // Refresh updates the session first, then redraws from it.
    connect(mRefresh, &QPushButton::clicked, this, [this] {
        mSession.RefreshPrinterStatus();
        ShowStatus();
    });
    // The initial fill uses whatever the session holds at construction.
    ShowStatus();
}

void PrinterStatusView::ShowStatus() {
    Clear(mToners);
    // New widgets are parented to the toner box, and Clear deletes them at the next refresh.
    QWidget* box = mToners->parentWidget();
    for (const JPToner& toner : mSession.TonerLevels()) {
        auto* row = new QHBoxLayout;
        auto* name = new QLabel(QString::fromStdString(toner.name), box);
        name->setMinimumWidth(80);
        row->addWidget(name);
        QProgressBar* bar = Bar(toner.level, toner.maximum, box);
        bar->setObjectName(QStringLiteral("toner-") + QString::fromStdString(toner.name));
        row->addWidget(bar, 1);
        mToners->addLayout(row);
    }
    // An empty toner list shows a placeholder label instead.
    if (mSession.TonerLevels().empty())
        mToners->addWidget(new QLabel(tr("No toner information"), box));

    const auto& trays = mSession.TrayStates();
    mTrays->setRowCount(0); // drops the rows (and level bars) shown before
    mTrays->setRowCount(static_cast<int>(trays.size()));
    for (int r = 0; r < static_cast<int>(trays.size()); ++r) {
        const JPTray& tray = trays[static_cast<std::size_t>(r)];
        // Only a tray's first three fields are shown; missing ones become empty cells.
        for (int c = 0; c < 3; ++c) {
            QString text = static_cast<std::size_t>(c) < tray.fields.size()
                               ? QString::fromStdString(tray.fields[static_cast<std::size_t>(c)])
                               : QString();
            mTrays->setItem(r, c, new QTableWidgetItem(text));
        }
        // The level bar sits in column 3 as a cell widget, which the table takes ownership of.
        mTrays->setCellWidget(r, 3, Bar(tray.level, tray.maximum, nullptr));
    }
    mTrays->resizeColumnsToContents();
    // Set after the resize, so the level column takes the remaining width.
    mTrays->horizontalHeader()->setSectionResizeMode(3, QHeaderView::Stretch);
}
