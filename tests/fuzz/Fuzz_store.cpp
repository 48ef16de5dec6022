// libFuzzer target of the store client's reply parser: arbitrary bytes as the body of every reply
// kind, with the account session logged in (holding a cart) or logged out (without one), as the
// first byte chooses. The lists the parsers fill are emptied after each input, so leaks show.
#include "KivoStoreBuyCar.h"
#include "KivoStoreCommentModel.h"
#include "KivoStoreDetailModel.h"
#include "KivoStoreJsonParse.h"
#include "KivoStoreModelManager.h"
#include "KivoStoreUploadModel.h"
#include "KivoStoreUser.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QString>

#include <cstddef>
#include <cstdint>

namespace {

void silence(QtMsgType, const QMessageLogContext&, const QString&)
{
}

} // namespace

// Qt 5.15's JSON reader itself leaks when an object repeats a key ({"a":[1],"a":[2]}); that is
// the library's, not the parser's, so it is the one leak the checker is told to ignore.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:QJsonDocument::fromJson\n";
}

// Qt is built without frame pointers: only the slow unwinder sees the reader's frame above.
extern "C" const char* __asan_default_options()
{
    return "fast_unwind_on_malloc=0";
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    static QCoreApplication app(*argc, *argv);
    qInstallMessageHandler(silence);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace KivoStore;
    if (size == 0)
        return 0;
    const bool loggedIn = (data[0] & 1) != 0;
    const QByteArray body(reinterpret_cast<const char*>(data) + 1, static_cast<int>(size - 1));

    User* user = User::getInstance();
    if (loggedIn) {
        user->receiveUserMsg(QStringLiteral(R"({"state":"1","user_msg":{"customer_Id":"1","buyCar_Id":"1"}})"));
    } else {
        user->Logout();
        user->setPUserCar(nullptr);
    }

    JsonParse* p = JsonParse::getInstance();
    int total = 0;
    float subtotal = 0;
    double sum = 0;
    QString a, b, c;
    DetailModel detail(-1, QString(), QString(), QString(), -1, -1, QString());
    UploadModel upload;

    p->hasSuccess(body);
    p->parseUserLogin(body);
    p->parseCreateUser(body);
    p->parseWelcomImg(body, a, b, c);
    p->parseRecommendModelList(body, total);
    p->parseAllModelList(body, total);
    p->parseDiffTypeModel(body, total);
    p->parseSearchModel(body, total);
    p->parseFavoriteList(body, total);
    p->parseModelDetail(body, &detail);
    p->parseCommentList(body, total);
    p->parseAddFavoriteList(body);
    p->parseDeleFavoriteList(body);
    p->parseAddComment(body);
    p->parseUpdateComment(body);
    p->parseBuyedModelList(body, total);
    p->parseShopCarList(body, total);
    p->parseAddModelToShopCar(body);
    p->parseUpdateModelToShopCar(body);
    p->parseDeleModelFromShopCar(body);
    p->parseAllShopCarModelPrice(body, subtotal);
    p->parseClearShopCar(body);
    p->parseCommitOrder(body);
    p->parsePaymentOrder(body, a);
    p->paraseBalanceInfo(body, sum);
    p->parseCheckPayment(body);
    p->parseFreeModel(body);
    p->paraseBalancePayment(body);
    p->paraseBalanceWithdraw(body);
    p->paraseBalanceWithdrawCode(body, a);
    p->paraseATransactionDetail(body);
    p->paraseALLTransactionDetailOrBalanceDetail(body);
    p->paraseSerchDetail(body);
    p->paraseServiceTotalQuestion(body);
    p->paraseServiceCommitAddvice(body);
    p->parseToken(body, a);
    p->parsePayment(body, a, b, c);
    p->parseExecutePayment(body);
    p->parseUpdateVersion(body, a, b);
    p->parseCompareUserPrinter(body);
    p->parseRegisterPrinterMonitor(body, a, b);
    p->parseUploadModelIndex(body, total);
    p->parseUploadModelDetail(body, &upload);
    p->parseUploadModelUpdate(body);
    p->parseUploadModelDelete(body);
    p->parseUploadModelDeletePic(body);
    p->parseUploadModelUpdatePic(body, a);
    p->parseUploadModelSetMainPic(body);
    user->receiveUserMsg(QString::fromUtf8(body));

    // Leave nothing behind, so the leak checker sees every record the parsers made.
    user->clearBuycar();
    user->clearWishlist();
    user->clearBuyedModel();
    user->clearUploadModel();
    ModelManager::getInstance()->clearAllModel();
    CommentModel::getInstance()->clear();
    return 0;
}
