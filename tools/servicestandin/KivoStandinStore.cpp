#include "KivoStandinStore.h"

#include <QBuffer>
#include <QColor>
#include <QHash>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QSet>
#include <QUrlQuery>
#include <QUuid>

#include <memory>

namespace {

// One row of the fixed catalogue; the table below fills the fields by position, so their order
// matters.
struct StoreModel
{
    int id;
    const char* name;
    // Widened to double for the JSON. The table's prices are all exact in binary, so 2.5f goes out
    // as 2.5; a price such as 0.1f would show its rounding error.
    float price;
    int category;
    int licence;
    // Sent as the rating, and also drives the download count: a score of 5 gives 50 downloads.
    int score;
};

// Sized by kModelCount: an extra row fails to compile, and a missing one would leave a zeroed
// model with id 0 in the listings.
const StoreModel kStoreModels[KivoStandinStore::kModelCount] = {
    {101, "Vase", 0.0f, 1, 1, 5}, {102, "Gear", 2.5f, 2, 2, 4},    {103, "Owl", 4.0f, 1, 3, 5},
    {104, "Rook", 1.5f, 3, 4, 3}, {105, "Bracket", 3.0f, 2, 6, 4}, {106, "Lamp shade", 6.0f, 3, 7, 2},
};

// Indexed by the review loop's 0 to 2, so it needs at least as many names as that loop has rounds.
const char* const kReviewers[] = {"Ann", "Bo", "Cy"};

struct CartLine
{
    // The line's own number, which update and delete look for; it is not the model's id.
    int itemId;
    int entityId;
    // At least 1, because both add and update raise smaller values to 1.
    int qty;
};

// Shared by the route handlers through one pointer, so a change made by one request is seen by the
// next.
struct StoreState
{
    KivoStandinStore::Account account;
    QString base;
    // Tokens handed out by logins. None is removed, so a new login leaves the earlier ones valid.
    QSet<QByteArray> tokens;
    QList<int> wishlist;
    QList<CartLine> cart;
    // Only counts up, even after a delete or clear, so a line's number is not given out again and
    // an old one cannot hit a newer line.
    int nextItemId = 1001;
    // PNG bytes by request path, filled when a picture is first asked for.
    QHash<QByteArray, QByteArray> pictures;
};

// Returns a pointer into the static table, valid for the whole run and not to be deleted, or null
// for an unknown id. A missing form id reads as 0, which no model has, so it ends up as null too.
const StoreModel* storeModel(int id)
{
    for (const StoreModel& model : kStoreModels)
        if (model.id == id)
            return &model;
    return nullptr;
}

// Compares the whole text, case included: "sku-103" finds the Owl, "103" finds nothing. The
// pattern must stay the same as the "sku" sent by listItem and the detail route.
const StoreModel* storeModelBySku(const QString& sku)
{
    for (const StoreModel& model : kStoreModels)
        if (sku == QStringLiteral("sku-%1").arg(model.id))
            return &model;
    return nullptr;
}

KivoServiceStandin::Reply storeJson(const QJsonObject& object, int status = 200)
{
    KivoServiceStandin::Reply reply;
    reply.status = status;
    reply.body = QJsonDocument(object).toJson(QJsonDocument::Compact);
    return reply;
}

// With no data given, "data" is an empty array rather than null. A failure is told by code 0 while
// the HTTP status stays 200 unless the caller passes another.
KivoServiceStandin::Reply storeEnvelope(int code, const QString& msg, const QJsonValue& data = QJsonArray(),
                                        int status = 200)
{
    return storeJson(QJsonObject{{"code", code}, {"msg", msg}, {"data", data}}, status);
}

// Reads the body as URL-encoded pairs. QUrlQuery leaves a "+" as it is, so a space has to arrive
// as %20.
QUrlQuery storeForm(const KivoServiceStandin::Request& request)
{
    QUrlQuery form;
    form.setQuery(QString::fromUtf8(request.body));
    return form;
}

// The fallback covers a missing field, an empty one and text that is not a whole number; a valid 0
// or negative number is passed on, so callers clamp where they need to.
int storeFormInt(const KivoServiceStandin::Request& request, const char* key, int fallback = 0)
{
    bool ok = false;
    const int value = storeForm(request).queryItemValue(QLatin1String(key), QUrl::FullyDecoded).toInt(&ok);
    return ok ? value : fallback;
}

QString storeFormText(const KivoServiceStandin::Request& request, const char* key)
{
    return storeForm(request).queryItemValue(QLatin1String(key), QUrl::FullyDecoded);
}

// The "/img/" part and the ".png" ending must agree with the GET route at the end of serve, which
// answers 404 without that ending.
QString pictureAddress(const StoreState& state, const QString& name)
{
    return state.base + QStringLiteral("/img/") + name + QStringLiteral(".png");
}

// "img" is picture 0 of the model, the same address as the first of the detail's "imgs", so both
// share one cached drawing.
QJsonObject listItem(const StoreState& state, const StoreModel& model)
{
    return QJsonObject{{"entity_id", model.id},
                       {"name", QString::fromLatin1(model.name)},
                       {"sku", QStringLiteral("sku-%1").arg(model.id)},
                       {"img", pictureAddress(state, QStringLiteral("%1-0").arg(model.id))},
                       {"price", double(model.price)}};
}

// A page of items: "start" counts from 1 (0 is taken as 1), "num" items at most.
KivoServiceStandin::Reply listPage(const StoreState& state, const QList<const StoreModel*>& models,
                                   const KivoServiceStandin::Request& request)
{
    // On the full catalogue, start=5 and num=2 begin at index 4 and give models 105 and 106. A
    // start past the end gives an empty "data", while "total" still counts all matches so that a
    // client can work out its pages.
    const int start = qMax(1, storeFormInt(request, "start", 1));
    const int num = qMax(0, storeFormInt(request, "num", 21));
    QJsonArray data;
    for (int i = start - 1; i < models.size() && data.size() < num; ++i)
        data.append(listItem(state, *models.at(i)));
    return storeJson(QJsonObject{{"code", 1}, {"msg", "success"}, {"total", models.size()}, {"data", data}});
}

QList<const StoreModel*> allModels()
{
    QList<const StoreModel*> models;
    for (const StoreModel& model : kStoreModels)
        models.append(&model);
    return models;
}

// The header is looked up in lower case, and mid(7) drops the seven characters of "Bearer ". The
// rest must equal an issued token exactly.
bool loggedIn(const StoreState& state, const KivoServiceStandin::Request& request)
{
    const QByteArray given = request.headers.value("authorization");
    return given.startsWith("Bearer ") && state.tokens.contains(given.mid(7));
}

KivoServiceStandin::Reply refused()
{
    return storeEnvelope(0, QStringLiteral("Account login timed out. Please login again."), QJsonArray(), 401);
}

// Sends the whole cart without paging. Each row is a listing item with the cart fields added, so
// "item_id" names the line and "entity_id" the model.
KivoServiceStandin::Reply cartList(const StoreState& state, const QString& msg)
{
    QJsonArray data;
    for (const CartLine& line : state.cart) {
        const StoreModel* model = storeModel(line.entityId);
        if (!model)
            continue;
        QJsonObject item = listItem(state, *model);
        item.insert("item_id", line.itemId);
        item.insert("product_id", model->id);
        item.insert("qty", line.qty);
        data.append(item);
    }
    return storeJson(QJsonObject{{"code", 1}, {"msg", msg}, {"total", data.size()}, {"data", data}});
}

// A picture drawn from its name: each model (and each picture of it) has its own colour.
QByteArray drawPicture(const QByteArray& name)
{
    // The hash picks both hues: 725 gives 725 % 360 = 5 for the background and 725 / 360 = 2 for
    // the band. The same name therefore gives the same picture throughout a run.
    const uint seed = qHash(name);
    QImage image(240, 180, QImage::Format_RGB32);
    image.fill(QColor::fromHsv(int(seed % 360), 140, 230));
    const QRgb band = QColor::fromHsv(int((seed / 360) % 360), 200, 120).rgb();
    // Paints a diagonal band 40 pixels wide: row 100 covers x 80 to 119. The qMax keeps x from
    // going negative in the top 20 rows.
    for (int y = 0; y < image.height(); ++y)
        for (int x = qMax(0, y - 20); x < qMin(image.width(), y + 20); ++x)
            image.setPixel(x, y, band);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// The login's e-mail and password: a JSON body of Base64 texts (the login dialog) or a form.
bool credentialsOf(const KivoServiceStandin::Request& request, QByteArray* email, QByteArray* password)
{
    // A form body does not parse as a JSON object, so it falls through to the other branch.
    // Missing fields come out empty in either case and make the function return false.
    const QJsonDocument document = QJsonDocument::fromJson(request.body);
    if (document.isObject()) {
        *email = QByteArray::fromBase64(document.object().value("email").toString().toLatin1());
        *password = QByteArray::fromBase64(document.object().value("password").toString().toLatin1());
    } else {
        *email = storeFormText(request, "email").toUtf8();
        *password = storeFormText(request, "password").toUtf8();
    }
    return !email->isEmpty() && !password->isEmpty();
}

} // namespace

namespace KivoStandinStore {

QString modelName(int entityId)
{
    const StoreModel* model = storeModel(entityId);
    return model ? QString::fromLatin1(model->name) : QString();
}

void serve(KivoServiceStandin& standin, const Account& account)
{
    // The handlers capture this pointer by value, which keeps the state alive after serve returns.
    auto state = std::make_shared<StoreState>();
    state->account = account;
    state->base = standin.baseUrl();
    using Request = KivoServiceStandin::Request;

    standin.setHandler("POST", "/customer/login", [state](const Request& request) {
        QByteArray email;
        QByteArray password;
        // Both fields must be non-empty whatever the account; each is then compared only if the
        // account sets it.
        if (!credentialsOf(request, &email, &password)
            || (!state->account.email.isEmpty() && email != state->account.email)
            || (!state->account.password.isEmpty() && password != state->account.password))
            return storeEnvelope(0, QStringLiteral("The username and password do not match. Please login again."));
        const QByteArray token = QUuid::createUuid().toByteArray(QUuid::WithoutBraces);
        // Only the bare token is stored, so that is the text the Authorization header must carry,
        // not the "jwt" value.
        state->tokens.insert(token);
        return storeEnvelope(1, QStringLiteral("Login successful."),
                             QJsonObject{{"customer_id", 7},
                                         {"email", QString::fromUtf8(email)},
                                         {"firstname", "Ann"},
                                         {"lastname", "Standin"},
                                         {"token", QString::fromLatin1(token)},
                                         {"jwt", QStringLiteral("jwt-") + QString::fromLatin1(token)},
                                         {"quote_id", 1},
                                         {"pic_path", pictureAddress(*state, QStringLiteral("avatar"))}});
    });

    // Listings: everything, or one category, or the names holding the searched text.
    const auto listing = [state](const Request& request) { return listPage(*state, allModels(), request); };
    // The same handler serves both routes, so the recommended list is the full catalogue as well.
    standin.setHandler("POST", "/product/total", listing);
    standin.setHandler("POST", "/product/recommended", listing);
    // The title bar's filters: a category and a part of the name.
    standin.setHandler("POST", "/product/category", [state](const Request& request) {
        // Without a numeric category_id the category is not filtered, and an empty name matches
        // every model. Category 1 with "o" leaves just the Owl, whereas category 0 is a number and
        // matches nothing.
        bool ok = false;
        const int category = storeFormText(request, "category_id").toInt(&ok);
        const QString name = storeFormText(request, "model_name");
        QList<const StoreModel*> models;
        for (const StoreModel* model : allModels())
            if ((!ok || model->category == category)
                && QString::fromLatin1(model->name).contains(name, Qt::CaseInsensitive))
                models.append(model);
        return listPage(*state, models, request);
    });
    // Ignores case and keeps catalogue order: "r" finds Gear, Rook and Bracket, and with num=2 the
    // first two are sent with a total of 3.
    standin.setHandler("POST", "/product/search", [state](const Request& request) {
        const QString name = storeFormText(request, "name");
        QList<const StoreModel*> models;
        for (const StoreModel* model : allModels())
            if (QString::fromLatin1(model->name).contains(name, Qt::CaseInsensitive))
                models.append(model);
        return listPage(*state, models, request);
    });

    standin.setHandler("POST", "/product/detail", [state](const Request& request) {
        const StoreModel* model = storeModel(storeFormInt(request, "entity_id"));
        if (!model)
            return storeEnvelope(0, QStringLiteral("Failed to get model details. Please try again!"));
        QJsonArray pictures;
        for (int n = 0; n < 3; ++n)
            pictures.append(pictureAddress(*state, QStringLiteral("%1-%2").arg(model->id).arg(n)));
        // "model_price" is text here ("2.5"), while "price" in the item around it is a number.
        const QJsonObject summary{{"printer_type", "MORVO+"},
                                  {"glue_information", "Standard grey"},
                                  {"glue_quantity", 12.5},
                                  {"model_description", QStringLiteral("A %1 to try the store with.").arg(model->name)},
                                  {"model_name", QString::fromLatin1(model->name)},
                                  {"model_price", QString::number(double(model->price))},
                                  {"model_size", QJsonObject{{"width", 40}, {"length", 30}, {"height", 60}}},
                                  {"print_time", 3725},
                                  {"slice_time", 12},
                                  {"author_name", "Kivo stand-in"},
                                  {"publish_time", "2026-01-02"},
                                  {"lic", model->licence}};
        // Needs no login, yet shows the shared wishlist: "wish_num" is 3, or 4 once the model is
        // on it, since add keeps out duplicates. "review_num" has to match the three reviews of
        // the review route.
        const QJsonObject item{{"entity_id", model->id},
                               {"name", QString::fromLatin1(model->name)},
                               {"sku", QStringLiteral("sku-%1").arg(model->id)},
                               {"imgs", pictures},
                               {"wishlist", state->wishlist.contains(model->id) ? 1 : 0},
                               {"description", QStringLiteral("The stand-in's %1.").arg(model->name)},
                               {"price", double(model->price)},
                               {"download_num", 10 * model->score},
                               {"wish_num", 3 + state->wishlist.count(model->id)},
                               {"review_num", 3},
                               {"score", model->score},
                               {"author_img", pictureAddress(*state, QStringLiteral("avatar"))},
                               {"summary", QJsonArray{summary}}};
        return storeEnvelope(1, QString(), QJsonArray{item});
    });

    standin.setHandler("POST", "/review/index", [state](const Request& request) {
        QJsonArray reviews;
        // All reviews fit on the first page, so a start above 1 gets an empty list. Here "total"
        // counts the rows of this reply, so it is 0 then, and an unknown model gets the same empty
        // success.
        if (storeModel(storeFormInt(request, "entity_id")) && storeFormInt(request, "start", 1) <= 1) {
            for (int n = 0; n < 3; ++n)
                reviews.append(QJsonObject{{"review_id", QStringLiteral("r%1").arg(n + 1)},
                                           {"title", ""},
                                           {"detail", QStringLiteral("Printed fine, review %1.").arg(n + 1)},
                                           {"nickname", QString::fromLatin1(kReviewers[n])},
                                           {"created_at", "2026-02-03 04:05:06"},
                                           {"pic_path", pictureAddress(*state, QStringLiteral("head-%1").arg(n))},
                                           {"score", 5 - n}});
        }
        return storeJson(QJsonObject{{"code", 1}, {"msg", "success"}, {"total", reviews.size()}, {"data", reviews}});
    });

    standin.setHandler("POST", "/wishlist/index", [state](const Request& request) {
        if (!loggedIn(*state, request))
            return refused();
        QList<const StoreModel*> models;
        // Models come out in the order they were added; qAsConst keeps the loop from detaching the
        // list.
        for (const int id : qAsConst(state->wishlist))
            if (const StoreModel* model = storeModel(id))
                models.append(model);
        return listPage(*state, models, request);
    });
    standin.setHandler("POST", "/wishlist/add", [state](const Request& request) {
        if (!loggedIn(*state, request))
            return refused();
        const int id = storeFormInt(request, "entity_id");
        if (!storeModel(id))
            return storeEnvelope(0, QStringLiteral("Add to wishlist failed. Please try again!"));
        // Adding a model twice succeeds but keeps a single entry, which the detail's count relies
        // on.
        if (!state->wishlist.contains(id))
            state->wishlist.append(id);
        return storeEnvelope(1, QStringLiteral("Add to wishlist successfully."));
    });
    standin.setHandler("POST", "/wishlist/delete", [state](const Request& request) {
        if (!loggedIn(*state, request))
            return refused();
        // An id that is not on the list removes nothing and is still answered as a success.
        state->wishlist.removeAll(storeFormInt(request, "entity_id"));
        return storeEnvelope(1, QStringLiteral("Wishlist deleted successfully."));
    });

    standin.setHandler("POST", "/cart/index", [state](const Request& request) {
        if (!loggedIn(*state, request))
            return refused();
        return cartList(*state, QStringLiteral("success"));
    });
    standin.setHandler("POST", "/cart/add", [state](const Request& request) {
        if (!loggedIn(*state, request))
            return refused();
        const StoreModel* model = storeModelBySku(storeFormText(request, "sku"));
        if (!model)
            return storeEnvelope(0, QStringLiteral("Add to cart failed. Please try again."));
        // A model has at most one line; a second add is refused, and its quantity is changed
        // through update instead.
        for (const CartLine& line : qAsConst(state->cart))
            if (line.entityId == model->id)
                return storeEnvelope(0, QStringLiteral("This current model has been put into cart."));
        // The line takes the current number before the counter moves on. A missing, zero or
        // negative qty becomes 1.
        state->cart.append(CartLine{state->nextItemId++, model->id, qMax(1, storeFormInt(request, "qty", 1))});
        return cartList(*state, QStringLiteral("Add to cart successfully."));
    });
    standin.setHandler("POST", "/cart/update", [state](const Request& request) {
        if (!loggedIn(*state, request))
            return refused();
        const int itemId = storeFormInt(request, "item_id");
        // Taken by non-const reference because the line is changed in place. If no line has this
        // number, the reply is the cart as it was.
        for (CartLine& line : state->cart)
            if (line.itemId == itemId)
                line.qty = qMax(1, storeFormInt(request, "qty", 1));
        return cartList(*state, QStringLiteral("Add to cart successfully."));
    });
    standin.setHandler("POST", "/cart/delete", [state](const Request& request) {
        if (!loggedIn(*state, request))
            return refused();
        const int itemId = storeFormInt(request, "item_id");
        for (int i = 0; i < state->cart.size(); ++i) {
            if (state->cart.at(i).itemId == itemId) {
                // Returning straight after the removal matters, as the later lines have just moved
                // down by one index. Line numbers are unique, so there is no second match to look
                // for.
                state->cart.removeAt(i);
                return storeEnvelope(1, QStringLiteral("Delete successfully."));
            }
        }
        return storeEnvelope(0, QStringLiteral("Delete failed. Please try again."));
    });
    standin.setHandler("POST", "/cart/clear", [state](const Request& request) {
        if (!loggedIn(*state, request))
            return refused();
        state->cart.clear();
        return storeEnvelope(1, QStringLiteral("Delete successfully."));
    });
    standin.setHandler("POST", "/cart/total", [state](const Request& request) {
        if (!loggedIn(*state, request))
            return refused();
        // Two Gears and one Bracket give 2 * 2.5 + 3 = 8. Here "data" is an object, not the array
        // other cart replies carry.
        double subtotal = 0;
        for (const CartLine& line : qAsConst(state->cart))
            if (const StoreModel* model = storeModel(line.entityId))
                subtotal += double(model->price) * line.qty;
        return storeEnvelope(1, QStringLiteral("success"), QJsonObject{{"subtotal", subtotal}});
    });

    standin.setHandler("GET", "/img/", [state](const Request& request) {
        KivoServiceStandin::Reply reply;
        // Checked before the cache is touched, so a refused path leaves no entry behind.
        if (!request.path.endsWith(".png")) {
            reply.status = 404;
            reply.body = R"({"code":404})";
            return reply;
        }
        // The lookup inserts an empty entry for a new path, and emptiness is the sign that it
        // still has to be drawn. Writing through the reference stores the result, so later
        // requests get the same bytes. Names are not checked against the catalogue, which is how
        // the avatar and reviewer heads get their pictures.
        QByteArray& picture = state->pictures[request.path];
        if (picture.isEmpty())
            picture = drawPicture(request.path);
        reply.contentType = "image/png";
        reply.body = picture;
        return reply;
    });
}

} // namespace KivoStandinStore
