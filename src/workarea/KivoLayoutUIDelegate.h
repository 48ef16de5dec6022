#pragma once
// Forwards the model registry's have-model notifications to the work area page.
#include "KivoUIDelegate.h"

class KivoLayout;

class KivoLayoutUIDelegate : public KivoUIDelegate
{
public:
    explicit KivoLayoutUIDelegate(KivoLayout* page)
        : m_page(page)
    {
    }

    void onHaveModel() override;
    void onNotHaveModel() override;

private:
    KivoLayout* m_page = nullptr;
};
