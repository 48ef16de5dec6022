#pragma once
// One cut line of a slice, linked to its neighbours along the contour.
#include <QVector2D>

#include <cstdint>

class KivoLoop;

class KivoSegment
{
public:
    KivoSegment() = default;
    KivoSegment(QVector2D p1, QVector2D p2);

    void FormNormal();
    // Swaps the points unless p1 already lies left of the normal; true when swapped.
    bool CorrectPointOrder();
    static bool lessthanX(KivoSegment* a, KivoSegment* b);

    QVector2D p1;
    QVector2D p2;
    QVector2D normal;
    KivoSegment* previous = nullptr;
    KivoSegment* next = nullptr;
    KivoLoop* loop = nullptr;
    std::uint8_t removed = 0;
};
