#pragma once
// Says on the status line what leaves the printer's build volume and where, so that a red wall of
// the work view has a name. It listens to the scene box of all models and supports and takes each
// model's box and each model's supports' box apart; together they make up that scene box, so
// every wall the tray lights is named here.
//
// A box leaves the volume on a side when it passes half the build width left or right of the
// plate's centre (X), half the build depth to the front or the back (Y), the build height (top),
// or more than 0.2 mm below the plate (dropped models rest on it with rounding errors): the bounds
// the tray lights its walls by. The volume is the current printer type's; a change of type is
// looked at again at once. GUI thread only.
#include "KivoBoundingBoxf.h"
#include "KivoModelInstanceManager.h"
#include "KivoPrinterTypeUpdater.h"

#include <QCoreApplication>
#include <QString>
#include <QVector3D>
#include <QVector>

#include <functional>

class KivoSupportManager;

class KivoVolumeReport : public KivoModelInstanceManager::OnBoundingBoxChangedListener, public KivoPrinterTypeUpdater
{
    Q_DECLARE_TR_FUNCTIONS(KivoVolumeReport)

public:
    enum Side
    {
        Left = 1,
        Right = 2,
        Front = 4,
        Back = 8,
        Top = 16,
        Below = 32
    };
    // One thing placed in the scene: a model, or the supports of one.
    struct Item
    {
        QString name;
        bool supports = false;
        KivoBoundingBoxf box;
    };

    // Registers with the registry and the printer-type manager until destroyed; the registry and
    // the support manager must outlive the report. textChanged is called with the new text (empty
    // once everything is inside again) whenever it changes.
    KivoVolumeReport(KivoModelInstanceManager& registry, KivoSupportManager& supports,
                     std::function<void(const QString&)> textChanged);
    ~KivoVolumeReport() override;
    KivoVolumeReport(const KivoVolumeReport&) = delete;
    KivoVolumeReport& operator=(const KivoVolumeReport&) = delete;

    void onChanged(const KivoBoundingBoxf& box) override;
    void updateType(const QString& type) override;
    // Empty while everything is inside.
    const QString& text() const { return m_text; }

    // The sides the box crosses, as Side bits; 0 inside and for an empty box.
    static int sidesOutside(const KivoBoundingBoxf& box, const QVector3D& buildArea);
    // "Outside the printable volume: Egg (below the plate); supports of bunny (left, front)."; empty
    // when every item is inside.
    static QString describe(const QVector<Item>& items, const QVector3D& buildArea);

private:
    void update();
    QVector<Item> items() const;

    KivoModelInstanceManager& m_registry;
    KivoSupportManager& m_supports;
    std::function<void(const QString&)> m_textChanged;
    QString m_text;
};
