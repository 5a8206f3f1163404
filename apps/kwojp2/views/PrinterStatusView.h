// PrinterStatusView: what the controller reported through the two-way
// callbacks: server information, toner levels as bars, the trays, and a
// button that asks for toners and trays again.
#pragma once

#include <QWidget>

class JPSession;
class QPushButton;
class QTableWidget;
class QVBoxLayout;

class PrinterStatusView : public QWidget {
    Q_OBJECT
public:
    explicit PrinterStatusView(JPSession& session, QWidget* parent = nullptr);

    QPushButton* RefreshButton() const { return mRefresh; }
    QTableWidget* Trays() const { return mTrays; }
    // Shows the session's toners and trays again.
    void ShowStatus();

private:
    JPSession& mSession;
    QVBoxLayout* mToners = nullptr;
    QTableWidget* mTrays = nullptr;
    QPushButton* mRefresh = nullptr;
};
