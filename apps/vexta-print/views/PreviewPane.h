// PreviewPane: the document as it will print, beside the dialog's tabs. The
// page is rendered off the window's thread (PreviewRenderer, Ghostscript)
// from what the dialog holds when the pane asks: the panels' job data, the
// paper and the orientation. Changes are gathered for a short quiet time
// before a new render; a render that a newer one overtakes is cancelled and
// its result dropped. The arrows page through the job.
#pragma once

#include <QFutureWatcher>
#include <QImage>
#include <QString>
#include <QTimer>
#include <QWidget>

#include <memory>

#include "joboutput/PreviewRenderer.h"

class PrintDialogHost;
class QLabel;
class QPushButton;

class PreviewPane : public QWidget {
    Q_OBJECT
public:
    static constexpr int kQuietMs = 250;
    // The long side of a rendered sheet, in pixels.
    static constexpr int kSheetPixels = 480;

    PreviewPane(PrintDialogHost& host, QString document, QWidget* parent = nullptr);
    // Cancels the render under way and waits for its thread.
    ~PreviewPane() override;

    // The dialog's settings may have changed: render again once they rest.
    void scheduleUpdate();
    // Reads the dialog's settings now and renders when they changed.
    void updateNow();
    // Shows page `page` (1-based) of the job.
    void showPage(int page);

    int page() const { return mPage; }
    int pageCount() const { return mPageCount; }
    // A render is waiting or running.
    bool busy() const;
    // The picture shown (empty when none), as rendered.
    QString picturePath() const { return mPicturePath; }
    QImage image() const { return mImage; }
    // Why nothing shows, or empty.
    QString problem() const { return mProblem; }

    QPushButton* previousButton() const { return mPrevious; }
    QPushButton* nextButton() const { return mNext; }
    QLabel* pageLabel() const { return mPageLabel; }

Q_SIGNALS:
    // A render ended: a page shows, or problem() says why not.
    void rendered();

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Outcome {
        std::shared_ptr<PreviewRenderer> renderer;
        int page = 0, pageCount = 0;
        QString picture, error;
        QImage image;
    };

    void StartWork();
    void WorkDone();
    void ShowImage();
    void ShowProblem(const QString& text);
    void UpdateControls();

    PrintDialogHost& mHost;
    QString mDocument;
    QTimer mQuiet;
    QFutureWatcher<Outcome> mWatcher;
    std::shared_ptr<PreviewRenderer> mRenderer; // the newest request's
    std::shared_ptr<PreviewRenderer> mRunning;  // the one the thread works on, until WorkDone
    bool mWanted = false;                       // work to start once the thread is free
    int mPage = 1, mPageCount = 0, mShownPage = 0;
    QString mPicturePath, mProblem;
    QImage mImage;

    QLabel* mPicture = nullptr;
    QLabel* mPageLabel = nullptr;
    QPushButton* mPrevious = nullptr;
    QPushButton* mNext = nullptr;
};
