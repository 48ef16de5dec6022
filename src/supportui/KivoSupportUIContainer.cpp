/*
 * Joins the general and the edit support panels into one sliding side panel and routes their
 * signals. Commands and size edits go from a panel signal through a slot or lambda to one of two
 * observers, and are dropped while that observer is null. Generation parameters take another path:
 * the panels write them to the shared KivoSupportParam store, and proposeStoreSettings compares
 * that store with m_inUse, then either adopts the edit or rolls the store back. Both panels are
 * built and registered with the store in the constructor, so they exist before any slot or
 * delegate call runs.
 */
#include "KivoSupportUIContainer.h"

#include "KivoEditSupportUI.h"
#include "KivoGeneralSupportUI.h"
#include "KivoSupportParam.h"
#include "NotifySelectModelArgs.h"
#include "NotifySelectedSupportArgs.h"

#include <QPropertyAnimation>

KivoSupportUIContainer::KivoSupportUIContainer(QWidget* parent)
    : KivoFrameWidget(parent)
{
    setObjectName(QStringLiteral("KivoSupportUIContainer"));
    setWindowTitle(QStringLiteral("Form"));
    resize(400, 300);
    initUI();
}

// The panels are child widgets, which the QWidget base deletes only after this body has run. Both
// pointers are therefore still valid here, and the store drops them before the panels go.
KivoSupportUIContainer::~KivoSupportUIContainer()
{
    KivoSupportParam::Instance()->unRegisterParamDelegate(m_general);
    KivoSupportParam::Instance()->unRegisterParamDelegate(m_edit);
}

void KivoSupportUIContainer::initUI()
{
    m_general = new KivoGeneralSupportUI(this);
    m_edit = new KivoEditSupportUI(this);
    KivoSupportParam::Instance()->registerParamDelegate(m_general);
    KivoSupportParam::Instance()->registerParamDelegate(m_edit);
    // The container takes the size of the panel on show. This has to come before the geometry
    // below, which uses width() to park the edit panel just beyond the right edge, where it is
    // clipped.
    setFixedSize(m_general->size());

    connect(m_general, &KivoGeneralSupportUI::sig_startEditSupport, this, &KivoSupportUIContainer::onStartEditSupport);
    connect(m_general, &KivoGeneralSupportUI::sig_editedParam, m_edit, &KivoEditSupportUI::updateUIParam);
    connect(m_general, &KivoGeneralSupportUI::sig_startGenerateSupport, this,
            &KivoSupportUIContainer::sig_startGenerateSupport);
    connect(m_general, &KivoGeneralSupportUI::sig_removeAllSupport, this,
            &KivoSupportUIContainer::onRemoveAllSupportsOnSelectedModel);
    connect(m_general, &KivoGeneralSupportUI::sig_modelHeightChanged, this,
            &KivoSupportUIContainer::onModelHeightChanged);
    connect(m_general, &KivoGeneralSupportUI::sig_advencedChecked, this,
            &KivoSupportUIContainer::onAdvancedButton_Checked);
    connect(m_edit, &KivoEditSupportUI::sig_ChangeEditMode, this, &KivoSupportUIContainer::onEditModeChanged);
    connect(m_edit, &KivoEditSupportUI::sig_EditFinished, this, &KivoSupportUIContainer::onEndEidtSupport);
    connect(m_edit, &KivoEditSupportUI::sig_removeAllSupport, this, &KivoSupportUIContainer::onRemoveAllSupports);
    // Each panel refreshes from the store when the other reports an edit, so the hidden one is
    // already up to date when it slides in.
    connect(m_edit, &KivoEditSupportUI::sig_editedParam, m_general, &KivoGeneralSupportUI::updateUIParam);
    connect(m_edit, &KivoEditSupportUI::sig_touchPointSupportChanging, this,
            &KivoSupportUIContainer::onEditTouchPointSize);
    connect(m_edit, &KivoEditSupportUI::sig_endEditTouchPoint, this,
            &KivoSupportUIContainer::onEndEidtSupportTouchPoint);
    connect(m_edit, &KivoEditSupportUI::sig_supportHeadLengthChanging, this, &KivoSupportUIContainer::onEditHeadLength);
    connect(m_edit, &KivoEditSupportUI::sig_endEditSupportHeadLength, this,
            &KivoSupportUIContainer::onEndEidtSupportHeadLength);
    connect(m_edit, &KivoEditSupportUI::sig_supportBodyRadiusChanging, this,
            &KivoSupportUIContainer::onEditSupportBodyRadius);
    connect(m_edit, &KivoEditSupportUI::sig_endEditSupportBodyRadius, this,
            &KivoSupportUIContainer::onEndEditSupportBodyRadius);
    // The observer is tested when the signal arrives, not when it is connected, so it may be set
    // after construction.
    connect(m_edit, &KivoEditSupportUI::sig_sizeEntryBegins, this, [this] {
        if (m_supportObserver)
            m_supportObserver->beginSizeEntry();
    });
    connect(m_edit, &KivoEditSupportUI::sig_sizeEntryEnds, this, [this] {
        if (m_supportObserver)
            m_supportObserver->endSizeEntry();
    });
    connect(m_general, &KivoGeneralSupportUI::sig_supportSettingsEdited, this,
            &KivoSupportUIContainer::proposeStoreSettings);
    connect(m_edit, &KivoEditSupportUI::sig_supportSettingsEdited, this, &KivoSupportUIContainer::proposeStoreSettings);

    m_editAnimation = new QPropertyAnimation(m_edit, "pos", this);
    m_generalAnimation = new QPropertyAnimation(m_general, "pos", this);
    m_general->setGeometry(0, 0, m_general->width(), m_general->height());
    m_edit->setGeometry(width(), 0, m_edit->width(), m_edit->height());
    m_editAnimation->setDuration(200);
    m_generalAnimation->setDuration(200);
}

// The mode change is announced before the support manager starts editing. Both slides run
// together: with a general panel 300 wide, it moves from x 0 to -300 while the edit panel moves
// from 299 to 0. width() must be read before setFixedSize switches to the edit panel's size.
void KivoSupportUIContainer::onStartEditSupport()
{
    emit changeOperationMode(6);
    if (m_supportObserver)
        m_supportObserver->startEditSupport();
    m_generalAnimation->setStartValue(QPoint(0, 0));
    m_generalAnimation->setEndValue(QPoint(-m_general->width(), 0));
    m_editAnimation->setStartValue(QPoint(width() - 1, 0));
    m_editAnimation->setEndValue(QPoint(0, 0));
    setFixedSize(m_edit->size());
    m_generalAnimation->start();
    m_editAnimation->start();
}

void KivoSupportUIContainer::onEndEidtSupport()
{
    emit changeOperationMode(5);
    if (m_supportObserver)
        m_supportObserver->applyEditSupport();
    m_editAnimation->setStartValue(QPoint(0, 0));
    m_editAnimation->setEndValue(QPoint(m_edit->width(), 0));
    m_generalAnimation->setStartValue(QPoint(-m_general->width(), 0));
    m_generalAnimation->setEndValue(QPoint(0, 0));
    setFixedSize(m_general->size());
    m_editAnimation->start();
    m_generalAnimation->start();
}

// The flag is ignored because the height is read from the general panel, which must have resized
// itself before it signals.
void KivoSupportUIContainer::onAdvancedButton_Checked(bool)
{
    setFixedSize(m_general->size());
}

void KivoSupportUIContainer::onEditModeChanged(QString mode)
{
    if (m_supportObserver)
        m_supportObserver->changeEditMode(mode);
}

// The edit panel's button clears all supports, while the general panel's signal of the same name
// leads to the selected model only. Both go to the model observer.
void KivoSupportUIContainer::onRemoveAllSupports()
{
    if (m_modelObserver)
        m_modelObserver->onRemoveAllSupports();
}

void KivoSupportUIContainer::onRemoveAllSupportsOnSelectedModel()
{
    if (m_modelObserver)
        m_modelObserver->onRemoveAllSupportsOnSelectedModel();
}

// Writing the height back to the panel refreshes its warning colour. It cannot loop, since
// setModelHeight shows the value without a signal.
void KivoSupportUIContainer::onModelHeightChanged(float height)
{
    if (m_modelObserver)
        m_modelObserver->updateModelHeight(height);
    m_general->setModelHeight(height);
}

void KivoSupportUIContainer::onEditTouchPointSize(float size)
{
    if (m_supportObserver)
        m_supportObserver->editTouchPointSizeChanging(size);
}

// No size is passed here; the manager has only what editTouchPointSizeChanging gave it before.
void KivoSupportUIContainer::onEndEidtSupportTouchPoint()
{
    if (m_supportObserver)
        m_supportObserver->endEditTouchPointSize();
}

void KivoSupportUIContainer::onEditHeadLength(float length)
{
    if (m_supportObserver)
        m_supportObserver->editSupportHeadLengthChanging(length);
}

void KivoSupportUIContainer::onEndEidtSupportHeadLength()
{
    if (m_supportObserver)
        m_supportObserver->endEditSupportHeadLength();
}

void KivoSupportUIContainer::onEditSupportBodyRadius(float radius)
{
    if (m_supportObserver)
        m_supportObserver->editSupportBodyRadiusChanging(radius);
}

void KivoSupportUIContainer::onEndEditSupportBodyRadius()
{
    if (m_supportObserver)
        m_supportObserver->endEditSupportBodyRadius();
}

void KivoSupportUIContainer::onHaveModel()
{
    setEnabled(true);
}

void KivoSupportUIContainer::onNotHaveModel()
{
    setEnabled(false);
}

// The z of the model's position serves as its lift height.
void KivoSupportUIContainer::onSelectedModel(const NotifySelectModelArgs& args)
{
    m_general->changeEnable(true);
    m_general->setModelHeight(args.position.z());
}

void KivoSupportUIContainer::onDeselectedModel()
{
    m_general->changeEnable(false);
}

void KivoSupportUIContainer::onMovedModel(const QVector3D& position)
{
    m_general->setModelHeight(position.z());
}

void KivoSupportUIContainer::onSelectedOneWholeSupports(const NotifySelectedSupportArgs& args)
{
    KivoSupportParam* param = KivoSupportParam::Instance();
    param->setSupportTouchPointRadius(args.touchPointRadius, false);
    param->setSupportBodyRadius(args.bodyRadius, false);
    param->setSupportHeadLength(args.headLength, false);
    param->setSupportTouchHeadTouchRate(args.touchHeadRate, true);
    // Proposed only after all four writes, so a half-updated mix is never offered. A refusal also
    // takes the selected support's sizes back out of the store.
    proposeStoreSettings();
}

// Example: 1.0 is in use and the user enters 1.2. An empty answer makes 1.2 the value in use; a
// reason puts 1.0 back in the store. An unchanged store is not proposed.
void KivoSupportUIContainer::proposeStoreSettings()
{
    KivoSupportParam* store = KivoSupportParam::Instance();
    const KivoSupportSettings edited = KivoSupportSettings::of(*store);
    if (edited == m_inUse)
        return;
    const QString refused = m_propose ? m_propose(edited) : QString();
    if (refused.isEmpty()) {
        m_inUse = edited;
        return;
    }
    // The store is restored before the panels are notified, because they read from it, and the
    // signal comes last so that its receivers find the old values back in place.
    m_inUse.applyTo(*store);
    store->notifyUI();
    emit supportSettingsRefused(refused);
}

void KivoSupportUIContainer::showSupportSettings(const KivoSupportSettings& settings)
{
    // Recorded even if the store already matches. Otherwise, with 1.0 recorded and 1.2 both stored
    // and passed in, a later edit back to 1.0 would look unchanged and never be proposed.
    m_inUse = settings;
    KivoSupportParam* store = KivoSupportParam::Instance();
    if (KivoSupportSettings::of(*store) == settings)
        return;
    settings.applyTo(*store);
    store->notifyUI();
}
