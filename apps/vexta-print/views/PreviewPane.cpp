/*
 * Shows one rendered page of the document with paging buttons and renders again when the dialog's
 * settings may have changed. Any mouse or key release in the window restarts a quiet timer; when
 * it fires, updateNow asks the host for a preview request and keeps or replaces the renderer.
 * StartWork runs preparation and page rendering on a pool thread, one run at a time: mRunning is
 * the renderer in flight, mWanted a run still owed. WorkDone keeps a result only if its renderer
 * is still mRenderer, starts any owed run, and emits rendered once nothing is pending.
 */
#include "PreviewPane.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QResizeEvent>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <cmath>

#include "PrintDialogHost.h"

PreviewPane::PreviewPane(PrintDialogHost& host, QString document, QWidget* parent)
    : QWidget(parent), mHost(host), mDocument(std::move(document)) {
    setObjectName(QStringLiteral("preview"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);

    mPicture = new QLabel(this);
    mPicture->setObjectName(QStringLiteral("previewPicture"));
    mPicture->setAlignment(Qt::AlignCenter);
    mPicture->setWordWrap(true);
    mPicture->setMinimumSize(180, 240);
    mPicture->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    mPicture->setFrameShape(QFrame::StyledPanel);
    layout->addWidget(mPicture, 1);

    auto* row = new QHBoxLayout;
    mPrevious = new QPushButton(QStringLiteral("<"), this);
    mPrevious->setObjectName(QStringLiteral("previewPrevious"));
    mPrevious->setToolTip(tr("Previous page"));
    mPrevious->setAutoDefault(false);
    mNext = new QPushButton(QStringLiteral(">"), this);
    mNext->setObjectName(QStringLiteral("previewNext"));
    mNext->setToolTip(tr("Next page"));
    mNext->setAutoDefault(false);
    mPageLabel = new QLabel(this);
    mPageLabel->setObjectName(QStringLiteral("previewPage"));
    mPageLabel->setAlignment(Qt::AlignCenter);
    row->addWidget(mPrevious);
    row->addWidget(mPageLabel, 1);
    row->addWidget(mNext);
    layout->addLayout(row);

    connect(mPrevious, &QPushButton::clicked, this, [this] { showPage(mPage - 1); });
    connect(mNext, &QPushButton::clicked, this, [this] { showPage(mPage + 1); });
    mQuiet.setSingleShot(true);
    mQuiet.setInterval(kQuietMs);
    connect(&mQuiet, &QTimer::timeout, this, &PreviewPane::updateNow);
    connect(&mWatcher, &QFutureWatcher<Outcome>::finished, this, &PreviewPane::WorkDone);
    // What the user does in the panels' views reaches no signal of the dialog.
    qApp->installEventFilter(this);
    UpdateControls();
}

PreviewPane::~PreviewPane() {
    qApp->removeEventFilter(this);
    // The running renderer is told to stop, then the destructor blocks until its thread returns.
    if (mRunning)
        mRunning->Cancel();
    mWatcher.waitForFinished();
}

bool PreviewPane::busy() const {
    // Not the watcher's state: its future ends before WorkDone takes the result.
    return mQuiet.isActive() || mRunning || mWanted;
}

void PreviewPane::scheduleUpdate() {
    // start restarts the timer, so a burst of events gives one update kQuietMs after the last.
    mQuiet.start();
}

void PreviewPane::updateNow() {
    mQuiet.stop();
    if (mDocument.isEmpty()) {
        ShowProblem(tr("The document is chosen when you print: nothing to preview yet."));
        return;
    }
    std::string error;
    std::optional<PreviewRequest> request =
        mHost.IsOpen() ? mHost.PreviewRequestFor(mDocument.toStdString(), &error) : std::nullopt;
    if (!request) {
        // The old renderer is cancelled so its run can end early; with mRenderer now null,
        // WorkDone drops its result.
        if (mRenderer)
            mRenderer->Cancel();
        mRenderer.reset();
        ShowProblem(mHost.IsOpen() ? QString::fromStdString(error) : tr("No printer is chosen."));
        return;
    }
    // The sheet's long side fills the pane at about kSheetPixels.
    const double longSide = std::max({request->paperWidth, request->paperHeight, 1.0});
    // Resolution is kSheetPixels × 72 ÷ long side, rounded: doubling the long side halves it, and
    // the 1.0 floor keeps an empty size from dividing by zero.
    request->resolution = static_cast<int>(std::lround(kSheetPixels * 72.0 / longSide));
    // Renderers are compared by request: an equal one is kept, and nothing runs if the wanted page
    // already shows with no problem.
    if (mRenderer && mRenderer->Request() == PreviewRenderer(*request).Request()) {
        if (mShownPage == mPage && mProblem.isEmpty())
            return;
    } else {
        if (mRenderer)
            mRenderer->Cancel();
        mRenderer = std::make_shared<PreviewRenderer>(*request);
        mShownPage = 0; // what shows is an older request's
    }
    // If a run is under way StartWork returns at once, and WorkDone starts this one when that run
    // ends.
    mWanted = true;
    StartWork();
}

void PreviewPane::showPage(int page) {
    // The upper bound holds only once a page count is known; before that the worker clamps the
    // page.
    if (page < 1 || (mPageCount > 0 && page > mPageCount))
        return;
    mPage = page;
    if (!mRenderer) {
        updateNow();
        return;
    }
    if (page == mShownPage && mProblem.isEmpty())
        return;
    mWanted = true;
    StartWork();
    UpdateControls();
}

void PreviewPane::StartWork() {
    if (mRunning || !mWanted || !mRenderer)
        return;
    mWanted = false;
    mRunning = mRenderer;
    mPicture->setToolTip(tr("Rendering\u2026"));
    // The page is copied so later clicks do not change this run; it is clamped, e.g. page 9 of a
    // 4-page document renders page 4.
    const int wanted = mPage;
    mWatcher.setFuture(QtConcurrent::run([renderer = mRunning, wanted] {
        Outcome outcome;
        outcome.renderer = renderer;
        std::string why;
        if (!renderer->Prepare(&why)) {
            outcome.error = QString::fromStdString(why);
            return outcome;
        }
        outcome.pageCount = renderer->PageCount();
        outcome.page = std::clamp(wanted, 1, outcome.pageCount);
        std::optional<std::string> picture = renderer->RenderPage(outcome.page, &why);
        if (!picture) {
            outcome.error = QString::fromStdString(why);
            return outcome;
        }
        outcome.picture = QString::fromStdString(*picture);
        // The PNG loads into a QImage on the worker thread; a QPixmap is made only on the window's
        // thread.
        outcome.image.load(outcome.picture, "PNG");
        return outcome;
    }));
}

void PreviewPane::WorkDone() {
    Outcome outcome = mWatcher.result();
    // Cleared before StartWork below, so an owed run can start.
    mRunning.reset();
    // A result a newer request overtook is dropped.
    const bool current = outcome.renderer == mRenderer;
    if (current) {
        if (!outcome.error.isEmpty()) {
            // A cancelled renderer's error shows nothing.
            if (!outcome.renderer->Canceled())
                ShowProblem(tr("No preview: %1").arg(outcome.error));
        } else {
            mPageCount = outcome.pageCount;
            if (mPage > mPageCount)
                mPage = mPageCount;
            mShownPage = outcome.page;
            mPicturePath = outcome.picture;
            mImage = outcome.image;
            mProblem.clear();
            ShowImage();
        }
    }
    StartWork();
    // rendered fires only with no timer, run or owed run left, so a listener sees the final state.
    if (!busy()) {
        mPicture->setToolTip(QString());
        UpdateControls();
        Q_EMIT rendered();
    }
}

void PreviewPane::ShowImage() {
    if (mImage.isNull())
        return;
    // A 4-pixel margin, and never under 16×16, so scaling never gets an empty size.
    const QSize room = mPicture->contentsRect().size() - QSize(4, 4);
    mPicture->setPixmap(QPixmap::fromImage(mImage).scaled(
        room.expandedTo(QSize(16, 16)), Qt::KeepAspectRatio, Qt::SmoothTransformation));
    UpdateControls();
}

void PreviewPane::ShowProblem(const QString& text) {
    mProblem = text;
    mPicturePath.clear();
    mImage = QImage();
    mShownPage = 0;
    // Clearing the page count disables both buttons and empties the page label.
    mPageCount = 0;
    mPicture->setPixmap(QPixmap());
    mPicture->setText(text);
    UpdateControls();
    if (!busy())
        Q_EMIT rendered();
}

void PreviewPane::UpdateControls() {
    mPrevious->setEnabled(mPageCount > 0 && mPage > 1);
    mNext->setEnabled(mPageCount > 0 && mPage < mPageCount);
    mPageLabel->setText(mPageCount > 0 ? tr("%1 / %2").arg(mPage).arg(mPageCount) : QString());
}

void PreviewPane::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Scaling from the kept mImage, not the shown pixmap, keeps a shrink followed by a grow sharp.
    ShowImage();
}

bool PreviewPane::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonRelease || event->type() == QEvent::KeyRelease) {
        // Any widget of the dialog, or of a pop-up one of them opened, but not the pane's own.
        auto* widget = qobject_cast<QWidget*>(watched);
        bool ours = false;
        for (QWidget* up = widget; up && !ours; up = up->parentWidget())
            ours = up == window();
        // The pane's own buttons are left out: paging renders another page without reading the
        // settings again.
        if (ours && widget != this && !isAncestorOf(widget))
            scheduleUpdate();
    }
    return QWidget::eventFilter(watched, event);
}
