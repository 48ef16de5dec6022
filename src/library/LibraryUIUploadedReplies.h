#pragma once
// Hands the library page the store replies of its uploaded-model list (types 47 and 49) while the
// page lives; registered with the store client for that time.
#include "KivoStoreHttpOper.h"

class LibraryUI;

class LibraryUIUploadedReplies : public KivoStore::HttpOper::HttpDelegate
{
public:
    explicit LibraryUIUploadedReplies(LibraryUI* page);
    ~LibraryUIUploadedReplies() override;
    void httpRequireResult(KivoStore::HttpOper::OperType type, const QByteArray& body) override;

private:
    LibraryUI* m_page;
};
