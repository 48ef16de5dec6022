/*
 * Builds the store's title bar and turns its controls into list requests. A handler typically
 * stores the search text, sort key and price bounds in HttpOper through storeFilter, shows the
 * wait widget, emits sig_ModelChanged and then sends the request. The filter has to be stored
 * before the request, since requireCategory passes just the printer type and category. Those two
 * live in m_printerType and m_modelCategory and carry over from one handler to the next. updateUI
 * picks the controls to show from the type of operation. Combo texts may be translated, so
 * comparisons go through the untranslated key.
 */
#include "TitleUI.h"

#include "KivoLoginPrompt.h"
#include "KivoNumberFieldGuard.h"
#include "KivoPrompts.h"
#include "KivoShellAccess.h"
#include "WaitWidget.h"

#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

using KivoStore::HttpOper;
using KivoStore::KivoModel;
using KivoStore::User;

namespace {

// Pairs the text of a combo entry with the number sent in requests. The pointers refer to string
// literals, so the tables own nothing.
struct Choice
{
    const char* text;
    int value;
};

// These names are shown untranslated and carry no item data, so the printer slot can compare the
// shown text directly.
const Choice kPrinterTypes[] = {{"MORVO 1", 1}, {"MORVO 2", 2}};
// The texts are the keys the filters work with; the combo shows them translated.
const Choice kCategories[] = {
    {QT_TRANSLATE_NOOP("TitleUI", "ALL"), 1},       {QT_TRANSLATE_NOOP("TitleUI", "ART"), 17},
    {QT_TRANSLATE_NOOP("TitleUI", "FASHION"), 18},  {QT_TRANSLATE_NOOP("TitleUI", "GADGETS"), 19},
    {QT_TRANSLATE_NOOP("TitleUI", "HOBBY"), 20},    {QT_TRANSLATE_NOOP("TitleUI", "HOUSEHOLD"), 22},
    {QT_TRANSLATE_NOOP("TitleUI", "LEARNING"), 23}, {QT_TRANSLATE_NOOP("TitleUI", "MODELS"), 3},
    {QT_TRANSLATE_NOOP("TitleUI", "TOOLS"), 21},    {QT_TRANSLATE_NOOP("TitleUI", "TOYS&GAMES"), 24}};

// The key behind a combo's shown text: the item's data when it has one, else the text itself.
QString keyOf(const QComboBox* box, const QString& text)
{
    // findText gives -1 for a text that is not in the box, and the text then counts as the key
    // itself. If "ART" is shown as "KUNST", then "KUNST" is found at index 1 and its data gives
    // "ART"; a caller passing "ART" gets "ART" back through the fallback.
    const int index = box->findText(text);
    const QVariant key = index >= 0 ? box->itemData(index) : QVariant();
    return key.isValid() ? key.toString() : text;
}

// The parent owns the button. A side of 0 leaves the size to the layout; a positive side makes a
// fixed square, such as 25 by 25 for the cart button.
QPushButton* iconButton(QWidget* parent, const char* name, const QString& toolTip, int side)
{
    auto* button = new QPushButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setToolTip(toolTip);
    if (side > 0)
        button->setFixedSize(side, side);
    return button;
}

} // namespace

// Returns the untranslated names, which double as sort keys; sortInit translates them for display.
// The list is built on the first call and lives on, so the reference stays valid. "Newest" must
// stay at index 0, where choosing ALL resets the sort, and "Price" is the key that
// setPrinceVisible looks for.
const QStringList& TitleUI::sortNames()
{
    static const QStringList names{QStringLiteral(QT_TR_NOOP("Newest")), QStringLiteral(QT_TR_NOOP("Popular")),
                                   QStringLiteral(QT_TR_NOOP("Best Rated")), QStringLiteral(QT_TR_NOOP("Price"))};
    return names;
}

// The cast checks no range, so the caller must pass a number the enum can take, such as 17 from
// the ART entry.
KivoModel::ModelType TitleUI::asModelType(int value)
{
    return static_cast<KivoModel::ModelType>(value);
}

// Lays out the bar from left to right: back button, printer and category, sort and prices, search,
// then a stretch that pushes payment, wishlist and cart to the right edge. The signals are
// connected before initWidget fills the combos.
TitleUI::TitleUI(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("TitleUI"));
    resize(732, 38);
    QFont font = this->font();
    font.setFamily(QStringLiteral("Calibri"));

    auto* column = new QVBoxLayout(this);
    column->setSpacing(2);
    column->setContentsMargins(0, 2, 0, 0);
    m_pRow = new QHBoxLayout;
    m_pRow->setObjectName(QStringLiteral("horizontalLayout_3"));
    m_pRow->setContentsMargins(5, 0, 5, 0);
    column->addLayout(m_pRow);
    m_pLine = new QFrame(this);
    m_pLine->setObjectName(QStringLiteral("line_3"));
    m_pLine->setFrameShape(QFrame::HLine);
    m_pLine->setFrameShadow(QFrame::Plain);
    m_pLine->setLineWidth(1);
    m_pLine->setMidLineWidth(5);
    column->addWidget(m_pLine);

    m_pBtnReturnLast = iconButton(this, "m_pBtnReturnLast", tr("Back"), 0);
    m_pRow->addWidget(m_pBtnReturnLast);

    auto* group = new QHBoxLayout;
    group->setSpacing(3);
    m_pWidgetCategory = new QWidget(this);
    m_pWidgetCategory->setObjectName(QStringLiteral("m_pWidgetCategory"));
    m_pWidgetCategory->setMinimumWidth(15);
    auto* categoryRow = new QHBoxLayout(m_pWidgetCategory);
    categoryRow->setSpacing(3);
    categoryRow->setContentsMargins(0, 0, 0, 0);
    m_pLabelPrinterType = new QLabel(tr("Printer Type"), m_pWidgetCategory);
    m_pLabelPrinterType->setObjectName(QStringLiteral("label_2"));
    categoryRow->addWidget(m_pLabelPrinterType);
    m_pComboBoxPrinterType = new QComboBox(m_pWidgetCategory);
    m_pComboBoxPrinterType->setObjectName(QStringLiteral("m_pComboBoxPrinterType"));
    m_pComboBoxPrinterType->setFixedHeight(24);
    categoryRow->addWidget(m_pComboBoxPrinterType);
    m_pLabelCategory = new QLabel(tr("Category"), m_pWidgetCategory);
    m_pLabelCategory->setObjectName(QStringLiteral("m_pLabelCategory"));
    QFont bold = font;
    bold.setBold(true);
    // The bold label has its own font and is left out of the font loop further down, which would
    // make it plain again.
    m_pLabelCategory->setFont(bold);
    categoryRow->addWidget(m_pLabelCategory);
    m_pComboBoxCategory = new QComboBox(m_pWidgetCategory);
    m_pComboBoxCategory->setObjectName(QStringLiteral("m_pComboBoxCategory"));
    m_pComboBoxCategory->setIconSize(QSize(16, 16));
    m_pComboBoxCategory->setFixedHeight(24);
    categoryRow->addWidget(m_pComboBoxCategory);
    group->addWidget(m_pWidgetCategory);

    m_pWidgetSort = new QWidget(this);
    m_pWidgetSort->setObjectName(QStringLiteral("m_pWidgetSort"));
    auto* sortRow = new QHBoxLayout(m_pWidgetSort);
    sortRow->setSpacing(2);
    sortRow->setContentsMargins(15, 0, 0, 0);
    m_pLabelSort = new QLabel(tr("Sort By"), m_pWidgetSort);
    m_pLabelSort->setObjectName(QStringLiteral("m_pLabelSort"));
    sortRow->addWidget(m_pLabelSort);
    m_pComboBoxSort = new QComboBox(m_pWidgetSort);
    m_pComboBoxSort->setObjectName(QStringLiteral("m_pComboBoxSort"));
    m_pComboBoxSort->setFixedHeight(24);
    m_pComboBoxSort->setToolTip(tr("sort by"));
    m_pComboBoxSort->setFocusPolicy(Qt::WheelFocus);
    sortRow->addWidget(m_pComboBoxSort);
    m_pSpinboxFrom = new QSpinBox(m_pWidgetSort);
    m_pSpinboxFrom->setObjectName(QStringLiteral("m_pSpinboxFrom"));
    m_pSpinboxFrom->setPrefix(tr("$"));
    // Range and start value are set before valueChanged is connected, so building the bar sends no
    // price request.
    m_pSpinboxFrom->setRange(0, 9999);
    sortRow->addWidget(m_pSpinboxFrom);
    m_pLabelDash = new QLabel(tr("-"), m_pWidgetSort);
    m_pLabelDash->setObjectName(QStringLiteral("label"));
    sortRow->addWidget(m_pLabelDash);
    m_pSpinboxTo = new QSpinBox(m_pWidgetSort);
    m_pSpinboxTo->setObjectName(QStringLiteral("m_pSpinboxTo"));
    m_pSpinboxTo->setPrefix(tr("$"));
    m_pSpinboxTo->setRange(0, 9999);
    sortRow->addWidget(m_pSpinboxTo);
    // Each bound taken is one request: a price is taken when its entry ends, not at each digit.
    for (QSpinBox* bound : {m_pSpinboxFrom, m_pSpinboxTo})
        new KivoNumberFieldGuard(bound, tr("%1 to %2").arg(bound->minimum()).arg(bound->maximum()));
    group->addWidget(m_pWidgetSort);

    m_pWidgetSearch = new QWidget(this);
    m_pWidgetSearch->setObjectName(QStringLiteral("m_pWidgetSearch"));
    m_pWidgetSearch->setMinimumWidth(10);
    m_pWidgetSearch->setMaximumWidth(450);
    m_pSearchLayout = new QHBoxLayout(m_pWidgetSearch);
    m_pSearchLayout->setObjectName(QStringLiteral("horizontalLayout_4"));
    m_pSearchLayout->setContentsMargins(15, 0, 0, 0);
    m_pLineEditSearch = new QLineEdit(m_pWidgetSearch);
    m_pLineEditSearch->setObjectName(QStringLiteral("m_pLineEditSearch"));
    m_pLineEditSearch->setPlaceholderText(tr("Search"));
    m_pLineEditSearch->setFixedHeight(24);
    m_pLineEditSearch->setAlignment(Qt::AlignCenter);
    m_pLineEditSearch->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_pSearchLayout->addWidget(m_pLineEditSearch);
    m_pBtnSearch = iconButton(m_pWidgetSearch, "m_pBtnSearch", QString(), 24);
    m_pBtnSearch->setFlat(true);
    m_pSearchLayout->addWidget(m_pBtnSearch);
    group->addWidget(m_pWidgetSearch);
    // The group layout had no parent until now; adding it to the row hands over its ownership.
    m_pRow->addLayout(group);
    m_pRow->addStretch();

    m_pBtn_title_Pay = iconButton(this, "m_pBtn_title_Pay", tr("Payment"), 25);
    m_pRow->addWidget(m_pBtn_title_Pay);
    m_pBtn_title_Favorite = iconButton(this, "m_pBtn_title_Favorite", tr("My Wishlist"), 25);
    m_pRow->addWidget(m_pBtn_title_Favorite);
    m_pBtnMycar = iconButton(this, "m_pBtnMycar", tr("My Cart"), 25);
    m_pRow->addWidget(m_pBtnMycar);
    for (QWidget* control :
         std::initializer_list<QWidget*>{m_pComboBoxPrinterType, m_pComboBoxCategory, m_pComboBoxSort,
                                         m_pLineEditSearch, m_pLabelSort, m_pLabelPrinterType})
        control->setFont(font);

    connect(m_pBtnReturnLast, &QPushButton::clicked, this, &TitleUI::on_m_pBtnReturnLast_clicked);
    // textActivated fires when the user picks an entry, even the current one, but not when code
    // fills the combo or sets its index. initWidget can therefore add items without a request, and
    // slot_resetModelType has to emit the signal itself.
    connect(m_pComboBoxPrinterType, &QComboBox::textActivated, this, &TitleUI::on_m_pComboBoxPrinterType_activated);
    connect(m_pComboBoxCategory, &QComboBox::textActivated, this, &TitleUI::on_m_pComboBoxCategory_activated);
    // QOverload picks the int form, as the signal also has a string form in Qt 5.
    connect(m_pSpinboxFrom, QOverload<int>::of(&QSpinBox::valueChanged), this,
            &TitleUI::on_m_pSpinboxFrom_valueChanged);
    connect(m_pSpinboxTo, QOverload<int>::of(&QSpinBox::valueChanged), this, &TitleUI::on_m_pSpinboxTo_valueChanged);
    connect(m_pBtnSearch, &QPushButton::clicked, this, &TitleUI::on_m_pBtnSearch_clicked);
    connect(m_pBtn_title_Pay, &QPushButton::clicked, this, &TitleUI::on_m_pBtn_title_Pay_clicked);
    connect(m_pBtn_title_Favorite, &QPushButton::clicked, this, &TitleUI::on_m_pBtn_title_Favorite_clicked);
    connect(m_pBtnMycar, &QPushButton::clicked, this, &TitleUI::on_m_pBtnMycar_clicked);

    // The sort combo is connected in here, by sortInit, after it has been filled.
    initWidget();
    initConn();
    m_pSearchLayout->setSpacing(4);
}

TitleUI::~TitleUI()
{
    // Pairs with registerDelegate in initWidget. Without it the User singleton would be left with
    // a pointer to a destroyed widget.
    User::getInstance()->unRegisterDelegate(this);
}

// sortInit has to come before setPrinceVisible and storeFilter, since both read the sort combo's
// current text. storeFilter then gives HttpOper a defined start: no search text, "Newest" and
// prices 0 to 0. No list is requested here.
void TitleUI::initWidget()
{
    User::getInstance()->registerDelegate(this);
    for (const Choice& choice : kPrinterTypes)
        m_pComboBoxPrinterType->addItem(QLatin1String(choice.text));
    // The shown text is translated, while the item data keeps the untranslated key that keyOf
    // returns.
    for (const Choice& choice : kCategories)
        m_pComboBoxCategory->addItem(tr(choice.text), QLatin1String(choice.text));
    m_pBtnReturnLast->hide();
    m_pRow->setSpacing(12);
    sortInit();
    setPrinceVisible(false);
    storeFilter();
    m_pBtn_title_Pay->hide();
}

void TitleUI::initConn()
{
    // The text sent with sig_DonePayment is handled like a category picked by the user: the search
    // is cleared and that category's list requested.
    connect(this, &TitleUI::sig_DonePayment, this, &TitleUI::on_m_pComboBoxCategory_activated);
}

// The first item added becomes the current one and emits currentTextChanged, which would run the
// sort slot. On the first call there is nothing to disconnect yet, which does no harm. Items are
// appended without clearing the combo, so a second call would list the names twice.
void TitleUI::sortInit()
{
    // Filling the combo must not send a request.
    disconnect(m_pComboBoxSort, &QComboBox::currentTextChanged, this, &TitleUI::on_m_pComboBoxSort_currentTextChanged);
    // tr takes a char pointer, hence the Latin-1 copy, which lives until the statement ends. The
    // names must stay within Latin-1 for this to work.
    for (const QString& name : sortNames())
        m_pComboBoxSort->addItem(tr(name.toLatin1().constData()), name);
    connect(m_pComboBoxSort, &QComboBox::currentTextChanged, this, &TitleUI::on_m_pComboBoxSort_currentTextChanged);
}

// Copies the bar's current search, sort and price values into HttpOper, where later requests find
// them. The sort goes in as its untranslated key. The prices are passed even while their fields
// are hidden. Call it after changing a control and before sending the request.
void TitleUI::storeFilter()
{
    HttpOper::getInstance()->setSortBy(m_pLineEditSearch->text(),
                                       keyOf(m_pComboBoxSort, m_pComboBoxSort->currentText()), m_pSpinboxFrom->value(),
                                       m_pSpinboxTo->value());
}

void TitleUI::showBusy()
{
    // The parent is passed when there is one, so inside the store page the wait widget gets the
    // whole page to go by and not just the bar.
    WaitWidget::getInstance()->showbysize(parentWidget() ? parentWidget() : this, QString());
}

void TitleUI::requireCategory()
{
    // Category 1, the ALL entry, is sent as -1; other numbers go unchanged, so HOBBY is sent as
    // 20. Search, sort and prices are not among the arguments and must have been stored by
    // storeFilter.
    HttpOper::getInstance()->requireDiffTypeModel(0, 21, m_printerType, m_modelCategory == 1 ? -1 : m_modelCategory);
}

// The argument only permits the price fields; they appear when the sort key is "Price" as well.
// With "Newest" selected, passing true still hides them.
void TitleUI::setPrinceVisible(bool visible)
{
    const bool show = visible && keyOf(m_pComboBoxSort, m_pComboBoxSort->currentText()) == QLatin1String("Price");
    m_pSpinboxFrom->setVisible(show);
    m_pLabelDash->setVisible(show);
    m_pSpinboxTo->setVisible(show);
}

bool TitleUI::returnIsVisible() const
{
    // Also false while the bar itself or a parent is hidden, even if the button was switched on.
    return m_pBtnReturnLast->isVisible();
}

// Takes either a shown text or an untranslated key, thanks to keyOf. The search is cleared before
// the filter is stored, so that an old search does not narrow the new category.
void TitleUI::on_m_pComboBoxCategory_activated(const QString& text)
{
    m_pLineEditSearch->clear();
    showBusy();
    storeFilter();
    const QString key = keyOf(m_pComboBoxCategory, text);
    if (key == QLatin1String("ALL")) {
        m_modelCategory = 1;
        emit sig_ModelChanged(asModelType(m_modelCategory));
        // If another sort was selected, this runs the sort slot at once, before the next line.
        // That slot stores the filter again under "Newest" and reads m_modelCategory, which is why
        // the category is set to 1 first.
        m_pComboBoxSort->setCurrentIndex(0);
        m_pSpinboxFrom->hide();
        m_pSpinboxTo->hide();
        requireCategory();
        return;
    }
    // ALL has been handled above. "TOYS&GAMES" gives 24 here; a key that is not in the table
    // leaves the previous category in force.
    for (const Choice& choice : kCategories) {
        if (key == QLatin1String(choice.text))
            m_modelCategory = choice.value;
    }
    emit sig_ModelChanged(asModelType(m_modelCategory));
    requireCategory();
}

// Changes the printer type and keeps the category, so the same category is listed again for the
// other printer. The search is cleared before the filter is stored.
void TitleUI::on_m_pComboBoxPrinterType_activated(const QString& text)
{
    m_pLineEditSearch->clear();
    showBusy();
    storeFilter();
    // "MORVO 2" gives 2. The number has to be set before the signal and the request below, as both
    // use it; an unknown text keeps the old one.
    for (const Choice& choice : kPrinterTypes) {
        if (text == QLatin1String(choice.text))
            m_printerType = choice.value;
    }
    emit sig_PrinterTypeChanged(static_cast<KivoModel::PrinterType>(m_printerType));
    requireCategory();
}

// Runs on changes made by code as well as by the user, unlike the two slots above. The search
// field is left alone, so the new order applies to the current search.
void TitleUI::on_m_pComboBoxSort_currentTextChanged(const QString& text)
{
    showBusy();
    emit sig_ModelChanged(asModelType(m_modelCategory));
    storeFilter();
    // The combo already holds the new text when this signal arrives, so the check inside
    // setPrinceVisible agrees with this one.
    setPrinceVisible(keyOf(m_pComboBoxSort, text) == QLatin1String("Price"));
    requireCategory();
}

void TitleUI::on_m_pSpinboxFrom_valueChanged(int value)
{
    // Keeps the lower bound from passing the upper one: with 0 to 20 set, entering 50 here moves
    // the upper bound to 50. The blocker stops that move from running the other slot, which would
    // send a second request. storeFilter comes afterwards so that it stores the adjusted pair.
    if (m_pSpinboxTo->value() < value) {
        const QSignalBlocker blocker(m_pSpinboxTo);
        m_pSpinboxTo->setValue(value);
    }
    storeFilter();
    showBusy();
    emit sig_ModelChanged(asModelType(m_modelCategory));
    requireCategory();
    m_pSpinboxFrom->clearFocus();
}

void TitleUI::on_m_pSpinboxTo_valueChanged(int value)
{
    // The mirror case: with 80 to 100 set, entering 30 here pulls the lower bound down to 30,
    // again without running its slot.
    if (value < m_pSpinboxFrom->value()) {
        const QSignalBlocker blocker(m_pSpinboxFrom);
        m_pSpinboxFrom->setValue(value);
    }
    storeFilter();
    showBusy();
    emit sig_ModelChanged(asModelType(m_modelCategory));
    requireCategory();
    m_pSpinboxTo->clearFocus();
}

// Searches within the current category and printer type, because the stored text travels with the
// ordinary category request.
void TitleUI::on_m_pBtnSearch_clicked()
{
    QString compact = m_pLineEditSearch->text();
    // Spaces are removed just for this test, so an entry of blanks alone brings up the warning and
    // sends nothing. The text stored below is the one typed, spaces included.
    compact.remove(QLatin1Char(' '));
    if (compact.isEmpty()) {
        KivoPrompts::instance()->warning(KivoShellAccess::dialogParent(), QPoint(0, 0), tr("Warning"),
                                         tr("Please input a valid value ."), tr("OK"));
        return;
    }
    showBusy();
    storeFilter();
    requireCategory();
}

// Goes back by requesting the current category again, not by restoring an earlier page. For
// category 1 the filter is stored anew from the controls; for other categories the one stored last
// stays in force.
void TitleUI::on_m_pBtnReturnLast_clicked()
{
    showBusy();
    emit sig_ModelChanged(asModelType(m_modelCategory));
    if (m_modelCategory == 1)
        storeFilter();
    requireCategory();
}

void TitleUI::on_m_pBtnMycar_clicked()
{
    // The login check comes first, so a user who does not log in keeps the search text, filter and
    // list as they were. It also has to precede the reading of the token used in the request.
    if (!KivoLoginPrompt::ensureLoggedIn())
        return;
    // Clearing and storing here also affects the way back: the back button may reuse the stored
    // filter, which then holds no search text.
    m_pLineEditSearch->clear();
    storeFilter();
    showBusy();
    emit sig_ModelChanged(asModelType(m_modelCategory));
    HttpOper::getInstance()->requireShopCarList(User::getInstance()->token());
}

// Follows the cart handler, with the login check ahead of the customer id. It emits no
// sig_ModelChanged and shows the wait widget directly, without passing it a parent.
void TitleUI::on_m_pBtn_title_Favorite_clicked()
{
    if (!KivoLoginPrompt::ensureLoggedIn())
        return;
    m_pLineEditSearch->clear();
    storeFilter();
    WaitWidget::getInstance()->setVisible(true);
    HttpOper::getInstance()->requireFavoriteList(1, 21, User::getInstance()->customer_id());
}

void TitleUI::on_m_pBtn_title_Pay_clicked()
{
    if (!KivoLoginPrompt::ensureLoggedIn())
        return;
    // Sends no request itself; StoreWidget connects this signal to the grid's payment slot.
    emit sig_payment();
}

void TitleUI::userLogout()
{
    // Of the bar's state only the printer type goes into this request. The selected category and
    // the controls are left as they are.
    HttpOper::getInstance()->requireSearchModel(QString(), 0, 21, m_printerType, QString(), 0, 10);
}

// QLineEdit does not accept Return and Enter, so they rise from the search field to this widget.
// Here the filter is stored and the text announced as typed, without the blank check of the search
// button and without a list request.
void TitleUI::keyPressEvent(QKeyEvent* event)
{
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && m_pLineEditSearch->hasFocus()) {
        storeFilter();
        emit sig_SearchModelText(m_pLineEditSearch->text());
    }
    // Accepting the event ends its journey, so keys that reach the bar do not go on to the parent.
    event->accept();
}

void TitleUI::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
}

// Remembers the selected category by its position in the combo; call it before
// slot_resetModelType, which goes back to that position.
void TitleUI::slot_hasModelType()
{
    m_savedCategoryIndex = m_pComboBoxCategory->currentIndex();
}

void TitleUI::slot_resetModelType()
{
    m_pComboBoxCategory->setCurrentIndex(m_savedCategoryIndex);
    // Setting the index does not emit textActivated, so it is emitted by hand. This runs the
    // category slot, which sets m_modelCategory to match the combo and requests the list.
    emit m_pComboBoxCategory->textActivated(m_pComboBoxCategory->currentText());
}

void TitleUI::slot_Logout()
{
    // The logout comes before the signal, so receivers of sig_Logout run after User has handled
    // it.
    User::getInstance()->Logout();
    emit sig_Logout();
}

void TitleUI::updateUI(HttpOper::OperType type)
{
    // The flags start as false, so a case names just what it shows and the rest gets hidden. For
    // the cart list, back and pay are set: the back and payment buttons appear, while filters,
    // search, cart and wishlist buttons disappear.
    bool back = false, filters = false, search = false, cart = false, wishlist = false, pay = false, price = false;
    switch (type) {
    case HttpOper::eRequireRecommendModelList:
    case HttpOper::eRequireAllModelList:
    case HttpOper::eRequireDiffTypeModel:
    case HttpOper::eRequireSearchModel:
        filters = search = cart = wishlist = price = true;
        break;
    case HttpOper::eRequireModelDetail:
    case HttpOper::eRequireFavoriteList:
    case HttpOper::eRequireBuyedModelList:
        back = true;
        break;
    case HttpOper::eRequireShopCarList:
        back = pay = true;
        break;
    default:
        // Other operations, such as adding to the cart, leave the bar as it is, because this
        // returns before a control is touched.
        return;
    }
    m_pBtnReturnLast->setVisible(back);
    for (QWidget* control :
         std::initializer_list<QWidget*>{m_pLabelPrinterType, m_pComboBoxPrinterType, m_pLabelCategory,
                                         m_pComboBoxCategory, m_pLabelSort, m_pComboBoxSort})
        control->setVisible(filters);
    // A list view only permits the price fields; they still depend on the "Price" sort.
    setPrinceVisible(price);
    m_pLineEditSearch->setVisible(search);
    m_pBtnSearch->setVisible(search);
    m_pBtnMycar->setVisible(cart);
    m_pBtn_title_Favorite->setVisible(wishlist);
    m_pBtn_title_Pay->setVisible(pay);
}
