#pragma once
#include <QMap>
#include <QObject>
#include <QString>

namespace KivoStore {

// A catalogue of the service's reply codes and their plain English messages. The parsers report
// the reply's own "msg" and consult no catalogue; the tables are kept for callers that want a
// message for a code. The subclasses differ only in their tables, so they share this file.
class HttpReturnMsg : public QObject
{
public:
    // The message of code when it is a key of the table, else that of defaultCode, else empty.
    virtual QString messageFor(const QString& defaultCode, const QString& code) const;

protected:
    HttpReturnMsg() = default;
    QMap<QString, QString> m_messages;
};

class HttpCustomCreateMsg : public HttpReturnMsg
{
public:
    HttpCustomCreateMsg();
};

class HttpCustomLoginMsg : public HttpReturnMsg
{
public:
    HttpCustomLoginMsg();
};

class HttpCustomUserImgMsg : public HttpReturnMsg
{
public:
    HttpCustomUserImgMsg();
};

class HttpReviewIndexMsg : public HttpReturnMsg
{
public:
    HttpReviewIndexMsg();
};

class HttpProductTotalMsg : public HttpReturnMsg
{
public:
    HttpProductTotalMsg();
};

class HttpProductDetailMsg : public HttpReturnMsg
{
public:
    HttpProductDetailMsg();
};

class HttpWishListIndexMsg : public HttpReturnMsg
{
public:
    HttpWishListIndexMsg();
};

class HttpWishListAddMsg : public HttpReturnMsg
{
public:
    HttpWishListAddMsg();
};

class HttpWishListDeleteMsg : public HttpReturnMsg
{
public:
    HttpWishListDeleteMsg();
};

class HttpReviewAddMsg : public HttpReturnMsg
{
public:
    HttpReviewAddMsg();
};

class HttpCartIndexMsg : public HttpReturnMsg
{
public:
    HttpCartIndexMsg();
};

class HttpCartAddMsg : public HttpReturnMsg
{
public:
    HttpCartAddMsg();
};

class HttpCartDeleteMsg : public HttpReturnMsg
{
public:
    HttpCartDeleteMsg();
};

class HttpProductBalanceMsg : public HttpReturnMsg
{
public:
    HttpProductBalanceMsg();
};

class HttpProductCategoryMsg : public HttpReturnMsg
{
public:
    HttpProductCategoryMsg();
};

class HttpProductPurchasedMsg : public HttpReturnMsg
{
public:
    HttpProductPurchasedMsg();
};

class HttpOrderRepayMsg : public HttpReturnMsg
{
public:
    HttpOrderRepayMsg();
};

class HttpBalancePayRepayMsg : public HttpReturnMsg
{
public:
    HttpBalancePayRepayMsg();
};

class HttpBalanceWithdrawRepayMsg : public HttpReturnMsg
{
public:
    HttpBalanceWithdrawRepayMsg();
};

class HttpBalanceWithdrawCodeRepayMsg : public HttpReturnMsg
{
public:
    HttpBalanceWithdrawCodeRepayMsg();
};

class HttpTransactionDetailRepayMsg : public HttpReturnMsg
{
public:
    HttpTransactionDetailRepayMsg();
};

class HttpTransactionsOrBalanceRepayMsg : public HttpReturnMsg
{
public:
    HttpTransactionsOrBalanceRepayMsg();
};

class HttpSerchDetailRepayMsg : public HttpReturnMsg
{
public:
    HttpSerchDetailRepayMsg();
};

class HttpServiceTotalQusetionRepayMsg : public HttpReturnMsg
{
public:
    HttpServiceTotalQusetionRepayMsg();
};

class HttpServiceCommitAdviceRepayMsg : public HttpReturnMsg
{
public:
    HttpServiceCommitAdviceRepayMsg();
};

class HttpBalanceInfoRepayMsg : public HttpReturnMsg
{
public:
    HttpBalanceInfoRepayMsg();
};

class HttpProductFreeMsg : public HttpReturnMsg
{
public:
    HttpProductFreeMsg();
};

class HttpTempReturnMsg : public HttpReturnMsg
{
public:
    HttpTempReturnMsg();
};

} // namespace KivoStore
