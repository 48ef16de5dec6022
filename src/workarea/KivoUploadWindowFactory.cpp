/*
 * Keeps one maker function for the whole process: install() stores it, replacing an earlier one,
 * and create() calls it or gives null.
 */
#include "KivoUploadWindowFactory.h"

namespace {

KivoUploadWindowFactory::Factory& uploadWindowFactorySlot()
{
    static KivoUploadWindowFactory::Factory factory;
    return factory;
}

} // namespace

void KivoUploadWindowFactory::install(Factory factory)
{
    uploadWindowFactorySlot() = std::move(factory);
}

QWidget* KivoUploadWindowFactory::create(QWidget* page)
{
    const Factory& factory = uploadWindowFactorySlot();
    return factory ? factory(page) : nullptr;
}
