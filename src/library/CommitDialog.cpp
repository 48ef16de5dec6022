/*
 * Builds a frameless dialog with five stars and a text box and posts the comment through the
 * HttpOper singleton. Rating clicks are funnelled through sig_setRate into onsetRate(), which
 * updates m_rate and the stars. Posting only hands over the request: the answer arrives in
 * httpRequireResult(), which closes the dialog or leaves it open for another try. The dialog is
 * registered for such answers from initWidget() until its destructor.
 */
#include "CommitDialog.h"

#include "KivoPrompts.h"
#include "KivoStoreJsonParse.h"
#include "KivoStoreKivoModel.h"
#include "KivoStoreUser.h"

#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QMovie>
#include <QPointer>
#include <QPushButton>
#include <QTextEdit>
#include <QVBoxLayout>

namespace {

// One waiting animation for every comment dialog; it belongs to the dialog that made it.
QPointer<QMovie> g_commitWaitMovie;

} // namespace

// Only the entity id is taken from the model, 0 if there is none, and the pointer is not kept.
// buildForm() has to run before initWidget(), which uses the waiting label.
CommitDialog::CommitDialog(KivoStore::KivoModel* model, QWidget* parent)
    : QDialog(parent)
    , m_entityId(model ? model->entity_id() : 0)
{
    QFile style(QStringLiteral(":/qss/qss/library.qss"));
    if (style.open(QIODevice::ReadOnly)) {
        setStyleSheet(QString::fromUtf8(style.readAll()));
        style.close();
    }
    buildForm();
    initWidget();
    connect(this, &CommitDialog::sig_setRate, this, &CommitDialog::onsetRate);
    // Sent after the connect above, so the slot runs and the dialog opens with m_rate 5 and five
    // stars lit.
    emit sig_setRate(5);
}

CommitDialog::~CommitDialog()
{
    // Ends the registration made in initWidget(), so that no answer is delivered to a destroyed
    // dialog.
    KivoStore::HttpOper::getInstance()->unRegisterHttpDelegate(this);
}

void CommitDialog::buildForm()
{
    setObjectName(QStringLiteral("CommitDialog"));
    resize(321, 284);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    m_pWidgetUPCommit = new QWidget(this);
    m_pWidgetUPCommit->setObjectName(QStringLiteral("m_pWidgetUPCommit"));
    m_pWidgetUPCommit->setMinimumHeight(35);
    auto* title = new QHBoxLayout(m_pWidgetUPCommit);
    m_pLabelReviewTitle = new QLabel(tr("Leave a Reply"), m_pWidgetUPCommit);
    setWindowTitle(m_pLabelReviewTitle->text());
    m_pLabelReviewTitle->setObjectName(QStringLiteral("m_pLabelReviewTitle"));
    title->addWidget(m_pLabelReviewTitle);
    title->addStretch();
    m_pBtnCloseDialog = new QPushButton(m_pWidgetUPCommit);
    m_pBtnCloseDialog->setObjectName(QStringLiteral("m_pBtnCloseDialog"));
    m_pBtnCloseDialog->setMaximumSize(10, 10);
    title->addWidget(m_pBtnCloseDialog);
    column->addWidget(m_pWidgetUPCommit);

    auto* body = new QWidget(this);
    body->setObjectName(QStringLiteral("widget"));
    auto* inner = new QVBoxLayout(body);
    auto* stars = new QHBoxLayout;
    m_pLabelScore = new QLabel(tr("Click to rate:"), body);
    m_pLabelScore->setObjectName(QStringLiteral("m_pLabelScore"));
    stars->addWidget(m_pLabelScore);
    // Index i holds star i + 1, and the object name carries the 1-based number. The connections at
    // the end of the method must keep the same pairing.
    for (int i = 0; i < 5; ++i) {
        auto* star = new QPushButton(body);
        star->setObjectName(QStringLiteral("m_pBtnRate%1").arg(i + 1));
        star->setCheckable(true);
        star->setFlat(true);
        star->setMaximumSize(20, 20);
        stars->addWidget(star);
        m_pBtnRate[i] = star;
    }
    stars->addStretch();
    inner->addLayout(stars);
    auto* commentRow = new QHBoxLayout;
    auto* commentLabel = new QLabel(tr("Comment"), body);
    commentLabel->setObjectName(QStringLiteral("label"));
    commentRow->addWidget(commentLabel);
    commentRow->addStretch();
    inner->addLayout(commentRow);
    m_pTextEditView = new QTextEdit(body);
    m_pTextEditView->setObjectName(QStringLiteral("m_pTextEditView"));
    m_pTextEditView->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    m_pTextEditView->setPlaceholderText(tr("Enter your comment here..."));
    inner->addWidget(m_pTextEditView);
    auto* post = new QHBoxLayout;
    post->addStretch();
    m_pLabelWaiting = new QLabel(body);
    m_pLabelWaiting->setObjectName(QStringLiteral("m_pLabelWaiting"));
    m_pLabelWaiting->setMinimumWidth(20);
    post->addWidget(m_pLabelWaiting);
    m_pBtnCommitComment = new QPushButton(tr("Post Comment"), body);
    m_pBtnCommitComment->setObjectName(QStringLiteral("m_pBtnCommitComment"));
    m_pBtnCommitComment->setMinimumSize(70, 25);
    post->addWidget(m_pBtnCommitComment);
    inner->addLayout(post);
    column->addWidget(body);

    connect(m_pBtnRate[0], &QPushButton::clicked, this, &CommitDialog::on_m_pBtnRate1_clicked);
    connect(m_pBtnRate[1], &QPushButton::clicked, this, &CommitDialog::on_m_pBtnRate2_clicked);
    connect(m_pBtnRate[2], &QPushButton::clicked, this, &CommitDialog::on_m_pBtnRate3_clicked);
    connect(m_pBtnRate[3], &QPushButton::clicked, this, &CommitDialog::on_m_pBtnRate4_clicked);
    connect(m_pBtnRate[4], &QPushButton::clicked, this, &CommitDialog::on_m_pBtnRate5_clicked);
    connect(m_pBtnCommitComment, &QPushButton::clicked, this, &CommitDialog::on_m_pBtnCommitComment_clicked);
    connect(m_pBtnCloseDialog, &QPushButton::clicked, this, &CommitDialog::on_m_pBtnCloseDialog_clicked);
}

void CommitDialog::initWidget()
{
    // Still a dialog: with an owner, a bare frameless flag would make it a child widget.
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    adjustSize();
    KivoStore::HttpOper::getInstance()->registerHttpDelegate(this);
    m_pLabelWaiting->hide();
    // The QPointer turns null when the dialog owning the movie is destroyed, so the next dialog
    // makes a new one instead of using a dangling pointer. While the movie lives, further dialogs
    // share it.
    if (!g_commitWaitMovie) {
        g_commitWaitMovie = new QMovie(QStringLiteral(":/img/image/wait.gif"), QByteArray(), this);
        g_commitWaitMovie->setScaledSize(QSize(20, 20));
    }
    m_pLabelWaiting->setMovie(g_commitWaitMovie);
    g_commitWaitMovie->start();
}

void CommitDialog::initConn()
{
    connect(this, &CommitDialog::sig_setRate, this, &CommitDialog::onsetRate, Qt::UniqueConnection);
}

// Like its four siblings, this only emits the signal, so clicks and the constructor's default take
// one path to onsetRate().
void CommitDialog::on_m_pBtnRate1_clicked()
{
    emit sig_setRate(1);
}

void CommitDialog::on_m_pBtnRate2_clicked()
{
    emit sig_setRate(2);
}

void CommitDialog::on_m_pBtnRate3_clicked()
{
    emit sig_setRate(3);
}

void CommitDialog::on_m_pBtnRate4_clicked()
{
    emit sig_setRate(4);
}

void CommitDialog::on_m_pBtnRate5_clicked()
{
    emit sig_setRate(5);
}

void CommitDialog::onsetRate(int rate)
{
    m_rate = rate;
    if (rate < 1 || rate > 5)
        return;
    // A click has already toggled the checkable star, so all five are set anew: with five lit,
    // clicking star 3 switches it off, then this loop lights 1 to 3 and clears 4 and 5.
    // setChecked() does not emit clicked(), so the click slots are not triggered again.
    for (int k = 1; k <= 5; ++k)
        m_pBtnRate[k - 1]->setChecked(k <= rate);
}

void CommitDialog::on_m_pBtnCommitComment_clicked()
{
    const QString text = m_pTextEditView->toPlainText();
    // Empty text sends nothing and leaves the dialog as it is.
    if (text.isEmpty())
        return;
    // The label stays visible until httpRequireResult() hides it on failure or closes the dialog
    // on success.
    m_pLabelWaiting->show();
    KivoStore::HttpOper::getInstance()->requireAddComment(m_entityId, KivoStore::User::getInstance()->customer_id(),
                                                          QString(), text, m_rate);
}

void CommitDialog::on_m_pBtnCloseDialog_clicked()
{
    close();
}

void CommitDialog::httpRequireResult(KivoStore::HttpOper::OperType type, const QByteArray& data)
{
    // Results of other operation types are not meant for this dialog and leave it unchanged.
    if (type != KivoStore::HttpOper::eRequireAddComment)
        return;
    KivoStore::JsonParse* parser = KivoStore::JsonParse::getInstance();
    // The parser is a shared singleton, so getMsg() is read right after the parse it belongs to.
    if (parser->parseAddComment(data)) {
        KivoPrompts::instance()->info(this, pos(), tr("Information"), parser->getMsg(), tr("OK"));
        close();
        return;
    }
    // The typed text and the rating are kept, so the user can post again.
    m_pLabelWaiting->hide();
    KivoPrompts::instance()->info(this, pos(), tr("Information"), parser->getMsg(), tr("OK"));
}
