/*
 * Turns the boxes of the scene into one status sentence. Both listener callbacks ignore their
 * argument and end in update(), which collects fresh items, reads the build area of the current
 * printer type and hands both to describe(). That asks sidesOutside() for the crossed sides of
 * each item and puts them into words. The last text is kept, so the owner hears of a change of
 * wording and not of every move.
 */
#include "KivoVolumeReport.h"

#include "KivoGroup.h"
#include "KivoModelInstance.h"
#include "KivoPrinterPropertyManager.h"
#include "KivoPrinterTypeMgr.h"
#include "KivoSupportManager.h"
#include "KivoSupportStore.h"

#include <QStringList>

namespace {

// Below this height a model counts as under the plate; the tray tolerates the same.
constexpr float kBelowPlateTolerance = 0.2f;

} // namespace

KivoVolumeReport::KivoVolumeReport(KivoModelInstanceManager& registry, KivoSupportManager& supports,
                                   std::function<void(const QString&)> textChanged)
    : m_registry(registry)
    , m_supports(supports)
    , m_textChanged(std::move(textChanged))
{
    m_registry.registerAllBoundingBoxChangedListener(this);
    KivoPrinterTypeMgr::getInstance()->registerUpdater(this);
}

KivoVolumeReport::~KivoVolumeReport()
{
    KivoPrinterTypeMgr::getInstance()->unRegisterUpdater(this);
    m_registry.unregisterAllBoundingBoxChangedListener(this);
}

void KivoVolumeReport::onChanged(const KivoBoundingBoxf& box)
{
    Q_UNUSED(box)
    update();
}

void KivoVolumeReport::updateType(const QString& type)
{
    Q_UNUSED(type)
    update();
}

void KivoVolumeReport::update()
{
    const QString type = KivoPrinterTypeMgr::getInstance()->getPrinterType();
    const QString text =
        describe(items(), KivoPrinterPropertyManager::getInstance()->getPrinterProperty(type).computeBuildArea());
    // Boxes change with every move, but the callback runs just when the wording differs. The text
    // starts empty, so a scene that is inside from the start reports nothing.
    if (text == m_text)
        return;
    // Stored before the call, so that text() read from within the callback already gives the new
    // sentence.
    m_text = text;
    if (m_textChanged)
        m_textChanged(m_text);
}

QVector<KivoVolumeReport::Item> KivoVolumeReport::items() const
{
    QVector<Item> items;
    // Named as the model list names them, so that two models of one file are told apart.
    for (const KivoModelInstanceManager::EntryPtr& entry : m_registry.getAllInstanceEntryList())
        items.append({entry->listName, false, entry->instance->getBoundingBox()});
    const KivoSupportGroupMap groups = m_supports.parts().store().groups();
    for (auto it = groups.cbegin(); it != groups.cend(); ++it) {
        if (!it.value())
            continue;
        // A null key stands for supports without a model; its name stays empty, which describe()
        // words differently.
        const QString owner = it.key() ? m_registry.getModelListName(it.key()) : QString();
        items.append({owner, true, it.value()->getBoundingBox()});
    }
    return items;
}

int KivoVolumeReport::sidesOutside(const KivoBoundingBoxf& box, const QVector3D& buildArea)
{
    if (!box.isValid())
        return 0;
    const float halfX = buildArea.x() / 2;
    const float halfY = buildArea.y() / 2;
    int sides = 0;
    // The comparisons are strict, so a box that just touches a wall is inside. With a build width
    // of 120, halfX is 60: a box from -61 to 70 gives Left | Right = 3.
    sides |= box.min.x() < -halfX ? Left : 0;
    sides |= box.max.x() > halfX ? Right : 0;
    sides |= box.min.y() < -halfY ? Front : 0;
    sides |= box.max.y() > halfY ? Back : 0;
    sides |= box.max.z() > buildArea.z() ? Top : 0;
    sides |= box.min.z() < -kBelowPlateTolerance ? Below : 0;
    return sides;
}

QString KivoVolumeReport::describe(const QVector<Item>& items, const QVector3D& buildArea)
{
    // The order here is the order in the text: sides 5 (Left | Front) reads "left, front".
    const std::pair<Side, QString> sideNames[] = {{Left, tr("left")},   {Right, tr("right")},
                                                  {Front, tr("front")}, {Back, tr("back")},
                                                  {Top, tr("top")},     {Below, tr("below the plate")}};
    QStringList outside;
    for (const Item& item : items) {
        const int sides = sidesOutside(item.box, buildArea);
        if (sides == 0)
            continue;
        QStringList crossed;
        for (const auto& side : sideNames) {
            if (sides & side.first)
                crossed.append(side.second);
        }
        QString name = item.name;
        if (item.supports)
            name = item.name.isEmpty() ? tr("supports without a model") : tr("supports of %1").arg(item.name);
        // The two-argument arg() fills both places in one pass, so a model name that itself
        // contains "%2" is not filled in again.
        outside.append(tr("%1 (%2)").arg(name, crossed.join(tr(", "))));
    }
    if (outside.isEmpty())
        return QString();
    return tr("Outside the printable volume: %1.").arg(outside.join(tr("; ")));
}
