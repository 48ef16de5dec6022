/*
 * Offers two kinds of constants. The addresses are compile-time values holding only a host kind
 * and a pointer to a path literal; the full text is put together by toString(), toUrl() or the
 * QString conversion, which ask KivoServiceConfig for the base each time. Keeping such a result
 * therefore also keeps the host that was configured at that moment. The plain texts are QString
 * objects: the extern ones need the matching source file linked in, while the inline unit names
 * need only this header.
 */
#pragma once
// Names shared across the system: addresses of the maker's web pages and online services, store
// filter values, store-account settings keys, layer-template macros and length-unit names.
// Everything here is immutable and may be read from any thread.
#include "KivoServiceAddress.h"

#include <QString>

namespace KivoSharedConstants {

// Help and account pages on the web site, opened in the user's browser.
constexpr KivoServiceAddress HELP_SUPPORT_SOFTWARE{KivoServiceAddress::WebSite, "/support/Supportsoftware/"};
constexpr KivoServiceAddress HELP_VERSION_NOTES{KivoServiceAddress::WebSite, "/kivo_desktop_version_notes/"};
constexpr KivoServiceAddress HELP_FORGOT_PASSWORD{KivoServiceAddress::WebSite, "/customer/account/forgotpassword/"};
constexpr KivoServiceAddress HELP_ACCOUNT_CREATE{KivoServiceAddress::WebSite, "/customer/account/create/"};
constexpr KivoServiceAddress HELP_ACCOUNT_EDIT{KivoServiceAddress::WebSite, "/customer/account/edit/"};
constexpr KivoServiceAddress HELP_MORVO_ARGUMENTS{KivoServiceAddress::WebSite, "/support/support_morvo_arguments/"};
constexpr KivoServiceAddress HELP_FIRMWARE_RELEASE_NOTES{KivoServiceAddress::WebSite, "/firmware_release_notes/"};
constexpr KivoServiceAddress HELP_SHRINK{KivoServiceAddress::WebSite, "/support/support_shrink/"};
constexpr KivoServiceAddress HELP_FLICKER{KivoServiceAddress::WebSite, "/support/support_flicker/"};
constexpr KivoServiceAddress HELP_OFFSET{KivoServiceAddress::WebSite, "/support/support_offset/"};
// "#manual_edit" becomes the URL's fragment. Anything appended to the text of this address would
// land in the fragment too, so a query has to be set through QUrl.
constexpr KivoServiceAddress HELP_MANUAL_SUPPORT_EDIT{KivoServiceAddress::WebSite,
                                                      "/us_en/support/generate_support/#manual_edit"};

// Requests of the online service. The login and the printer-registration paths each exist twice,
// as two constants of the same value, for their two kinds of caller.
constexpr KivoServiceAddress URL_PRINTER_SOFT{KivoServiceAddress::Service, "/printer/soft"};
constexpr KivoServiceAddress URL_CUSTOMER_LOGIN{KivoServiceAddress::Service, "/customer/login"};
// Compares equal to URL_CUSTOMER_LOGIN, since operator== looks at host and path only. Code that
// receives just the address cannot tell the two kinds of login apart.
constexpr KivoServiceAddress URL_CUSTOMER_AUTO_LOGIN{KivoServiceAddress::Service, "/customer/login"};
// Among the Service paths here this is the one that ends in a separator, so a segment appended to
// it must not bring its own.
constexpr KivoServiceAddress URL_MORVO{KivoServiceAddress::Service, "/morvo/"};
constexpr KivoServiceAddress URL_APP_UPGRADE{KivoServiceAddress::Service, "/customer/app_upgrade"};
constexpr KivoServiceAddress URL_PRINTER_ALIAS{KivoServiceAddress::Service, "/printer/alias"};
constexpr KivoServiceAddress URL_CUSTOMER_CREATE{KivoServiceAddress::Service, "/customer/create"};
constexpr KivoServiceAddress URL_PRINTER_UPGRADE{KivoServiceAddress::Service, "/printer/upgrade"};
// The capital letter matters: the path is passed on as written, and QUrl lower-cases the scheme
// and host but not the path.
constexpr KivoServiceAddress URL_PRINTER_BEFORE_IOT{KivoServiceAddress::Service, "/printer/beforeIot"};
constexpr KivoServiceAddress URL_STATISTICS_DATA{KivoServiceAddress::Service, "/statistics/data"};
constexpr KivoServiceAddress URL_FILE_UPLOAD{KivoServiceAddress::Service, "/file/upload"};

// Store requests of the online service.
constexpr KivoServiceAddress URL_PRODUCT_RECOMMENDED{KivoServiceAddress::Service, "/product/recommended"};
// The store paths carry neither a trailing separator nor a query. A caller that adds a segment or
// parameters supplies the "/" or "?" itself.
constexpr KivoServiceAddress URL_PRODUCT_TOTAL{KivoServiceAddress::Service, "/product/total"};
constexpr KivoServiceAddress URL_PRODUCT_DETAIL{KivoServiceAddress::Service, "/product/detail"};
constexpr KivoServiceAddress URL_WISHLIST_INDEX{KivoServiceAddress::Service, "/wishlist/index"};
constexpr KivoServiceAddress URL_WISHLIST_ADD{KivoServiceAddress::Service, "/wishlist/add"};
constexpr KivoServiceAddress URL_WISHLIST_DELETE{KivoServiceAddress::Service, "/wishlist/delete"};
constexpr KivoServiceAddress URL_REVIEW_INDEX{KivoServiceAddress::Service, "/review/index"};
constexpr KivoServiceAddress URL_REVIEW_ADD{KivoServiceAddress::Service, "/review/add"};
constexpr KivoServiceAddress URL_REVIEW_UPDATE{KivoServiceAddress::Service, "/review/update"};
constexpr KivoServiceAddress URL_PRODUCT_PURCHASED{KivoServiceAddress::Service, "/product/purchased"};
constexpr KivoServiceAddress URL_CART_INDEX{KivoServiceAddress::Service, "/cart/index"};
constexpr KivoServiceAddress URL_CART_ADD{KivoServiceAddress::Service, "/cart/add"};
constexpr KivoServiceAddress URL_CART_UPDATE{KivoServiceAddress::Service, "/cart/update"};
constexpr KivoServiceAddress URL_CART_DELETE{KivoServiceAddress::Service, "/cart/delete"};
constexpr KivoServiceAddress URL_CART_TOTAL{KivoServiceAddress::Service, "/cart/total"};
constexpr KivoServiceAddress URL_CART_CLEAR{KivoServiceAddress::Service, "/cart/clear"};
constexpr KivoServiceAddress URL_PRODUCT_CATEGORY{KivoServiceAddress::Service, "/product/category"};
constexpr KivoServiceAddress URL_ORDER_PLACE{KivoServiceAddress::Service, "/order/place"};
constexpr KivoServiceAddress URL_PRODUCT_SEARCH{KivoServiceAddress::Service, "/product/search"};
constexpr KivoServiceAddress URL_PRODUCT_FREE{KivoServiceAddress::Service, "/product/free"};
constexpr KivoServiceAddress URL_PRODUCT_ORDERED{KivoServiceAddress::Service, "/product/ordered"};
// Belongs to the Service host despite its path. Pointing KIVO_PAYMENT_URL or the "Payment" setting
// elsewhere does not move this request; KIVO_SERVICE_URL does.
constexpr KivoServiceAddress URL_PRODUCT_PAYPAL{KivoServiceAddress::Service, "/product/paypal"};
constexpr KivoServiceAddress URL_PRODUCT_BALANCE{KivoServiceAddress::Service, "/product/balance"};
constexpr KivoServiceAddress URL_BALANCE_INDEX{KivoServiceAddress::Service, "/balance/index"};
constexpr KivoServiceAddress URL_BALANCE_DETAIL{KivoServiceAddress::Service, "/balance/detail"};
// The camel-case spelling of this path and of several below is part of the address and must be
// kept exactly.
constexpr KivoServiceAddress URL_BALANCE_LIST_TRANSACTION{KivoServiceAddress::Service, "/balance/listTransaction"};
constexpr KivoServiceAddress URL_BALANCE_WITHDRAW_REQUEST{KivoServiceAddress::Service, "/balance/withdrawRequest"};
constexpr KivoServiceAddress URL_BALANCE_SEARCH{KivoServiceAddress::Service, "/balance/search"};
constexpr KivoServiceAddress URL_BALANCE_LIST_SERVICE{KivoServiceAddress::Service, "/balance/listService"};
constexpr KivoServiceAddress URL_BALANCE_ADD_ADVICE{KivoServiceAddress::Service, "/balance/addAdvice"};
constexpr KivoServiceAddress URL_BALANCE_CAPTCHA{KivoServiceAddress::Service, "/balance/captcha"};
constexpr KivoServiceAddress URL_OPERATE_INDEX{KivoServiceAddress::Service, "/operate/index"};
constexpr KivoServiceAddress URL_OPERATE_UPDATE{KivoServiceAddress::Service, "/operate/update"};
constexpr KivoServiceAddress URL_OPERATE_DELETE{KivoServiceAddress::Service, "/operate/delete"};
constexpr KivoServiceAddress URL_OPERATE_DELETE_IMG{KivoServiceAddress::Service, "/operate/deleteImg"};
constexpr KivoServiceAddress URL_OPERATE_UPLOAD_IMG{KivoServiceAddress::Service, "/operate/uploadImg"};
constexpr KivoServiceAddress URL_OPERATE_DETAIL{KivoServiceAddress::Service, "/operate/detail"};
constexpr KivoServiceAddress URL_OPERATE_SET_COVER{KivoServiceAddress::Service, "/operate/setCover"};

// Device registration.
constexpr KivoServiceAddress URL_PRINTER_REGISTER{KivoServiceAddress::DeviceRegistration, "/mqtt/printerRegister.php"};
// Same host and path as URL_PRINTER_REGISTER, so the two compare equal. KIVO_REGISTRATION_URL
// redirects both together, and an override of the Service host affects neither.
constexpr KivoServiceAddress URL_PRINTER_REGISTER_FACTORY{KivoServiceAddress::DeviceRegistration,
                                                          "/mqtt/printerRegister.php"};

// Store filter values: printers.
extern const QString STORE_PRINTER_MORVO_1;
// The filter texts are not interchangeable with model names: "MORVO 1", for instance, is not a
// name that KivoPrinterTypeMgr::isSeriesOne() accepts, while "MORVO" is.
extern const QString STORE_PRINTER_MORVO_2;

// Store categories, in list order.
extern const QString CATEGORY_ALL;
// After "ALL" the categories follow in alphabetical order. There is no container holding them, so
// code that shows the list has to name each constant, and a new category must be added there as
// well.
extern const QString CATEGORY_ART;
extern const QString CATEGORY_FASHION;
extern const QString CATEGORY_GADGETS;
extern const QString CATEGORY_HOBBY;
extern const QString CATEGORY_HOUSEHOLD;
extern const QString CATEGORY_LEARNING;
extern const QString CATEGORY_MODELS;
extern const QString CATEGORY_TOOLS;
extern const QString CATEGORY_TOYS_GAMES;

// Store account settings.
extern const QString STORE_SETTINGS_GROUP;
// The key texts do not contain the group. Inside STORE_SETTINGS_GROUP this one addresses
// "KivoStroe/user_name"; used without the group it would address a different, top-level entry.
extern const QString STORE_KEY_USER_NAME;
extern const QString STORE_KEY_PASS_WORD;
extern const QString STORE_KEY_AUTO_LOGIN;
extern const QString STORE_KEY_SLICE;

// Layer template macros, replaced per layer in a job's G-code template.
extern const QString MACRO_LAYER_NR;
// The dollar sign belongs to each macro text. None of the eight is a prefix of another, so they
// can be replaced in any order; a new macro such as "$Lift" would break that, because it also
// matches the start of "$LiftSpeed" and "$LiftHeight".
extern const QString MACRO_THICKNESS;
extern const QString MACRO_EXPOSURE_TIME;
extern const QString MACRO_COOLDOWN_TIME;
extern const QString MACRO_LIFT_SPEED;
extern const QString MACRO_LIFT_HEIGHT;
extern const QString MACRO_LED_POWER;
extern const QString MACRO_SLICE_Z;

// Length-unit names of a model's coordinates (compared case-sensitively).
// Inline, so that the mesh readers, which stamp every model with a unit, link without the
// application's own objects.
inline const QString UNIT_MILLIMETER = QStringLiteral("millimeter");
// An inline variable is one object for the whole program, however many source files include this
// header. It is constructed before ordinary static objects defined after the include, a guarantee
// the extern texts above do not give.
inline const QString UNIT_INCH = QStringLiteral("inch");
inline const QString UNIT_METER = QStringLiteral("meter");
// A plural, unlike the other unit names; "foot" does not compare equal to it.
inline const QString UNIT_FEET = QStringLiteral("feet");
inline const QString UNIT_MICRON = QStringLiteral("micron");

} // namespace KivoSharedConstants
