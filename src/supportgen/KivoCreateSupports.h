#pragma once
// Stand-in for the generation worker until it is built: only the exception value that ends a run
// early, which the strategy's steps already throw.
class KivoCreateSupports
{
public:
    // Thrown by value, caught by reference.
    enum WorkStatus
    {
        SUPPORT_WORK_CANCELED = 0
    };
};
