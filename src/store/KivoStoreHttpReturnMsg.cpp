/*
 * Turns a reply code into a user message by looking it up in a table that belongs to one kind of
 * request. Each subclass constructor fills the inherited m_messages, and the one shared messageFor
 * reads it, so the class a caller instantiates decides which codes are known and how they are
 * worded. The code 100000 is in every table but its text differs between them, so a code means
 * nothing without its class. Keys are compared as text, which makes the leading zeros part of the
 * key: "3001" does not find "003001".
 */
#include "KivoStoreHttpReturnMsg.h"

namespace KivoStore {

// Tries code first, then falls back to defaultCode, both in this object's own table. With
// HttpCustomLoginMsg, messageFor("003000", "003005") gives the mismatch text, while
// messageFor("003000", "003007") gives "Login failed. Please login again.", because 003007 is a
// key of HttpCustomCreateMsg only. The fallback is silent, so a caller cannot tell from the result
// which of the two codes matched.
QString HttpReturnMsg::messageFor(const QString& defaultCode, const QString& code) const
{
    // The test is for the key's presence, not for its text: an entry whose text is empty still
    // counts as found and does not fall through to defaultCode.
    if (!code.isEmpty() && m_messages.contains(code))
        return m_messages.value(code);
    // QMap::value returns a default-constructed QString for a missing key and inserts nothing,
    // which lets this method stay const. A defaultCode that is not in the table therefore ends in
    // an empty result, not an error.
    return m_messages.value(defaultCode);
}

HttpCustomCreateMsg::HttpCustomCreateMsg()
{
    m_messages.insert(QStringLiteral("100000"),
                      QStringLiteral("Registration is successful, welcome to join the KIVO community."));
    m_messages.insert(QStringLiteral("003001"), QStringLiteral("Registration failed.Please re-register."));
    m_messages.insert(QStringLiteral("003007"), QStringLiteral("Your account already exist. Please login directly."));
    m_messages.insert(QStringLiteral("003008"), QStringLiteral("Please enter a password with at least 8 characters."));
    // This is only the wording of the rule; no password is checked here. By that wording
    // "abcdefg1" falls short with two classes, lower case and digits, while "Abcdefg1" reaches
    // three.
    m_messages.insert(
        QStringLiteral("003009"),
        QStringLiteral(
            "Minimum of different classes of characters in password is 3. Classes of characters: Lower Case, Upper Case, Digits, Special Characters."));
    m_messages.insert(QStringLiteral("003010"), QStringLiteral("Incorrect verification code."));
    m_messages.insert(QStringLiteral("003011"), QStringLiteral("Get your verification code first."));
}

HttpCustomLoginMsg::HttpCustomLoginMsg()
{
    m_messages.insert(QStringLiteral("100000"), QStringLiteral("Login successful."));
    m_messages.insert(QStringLiteral("003000"), QStringLiteral("Login failed. Please login again."));
    m_messages.insert(QStringLiteral("003005"),
                      QStringLiteral("The username and password do not match. Please login again."));
    m_messages.insert(QStringLiteral("003006"), QStringLiteral("Your account doesn't exist. Please sign up first."));
}

HttpCustomUserImgMsg::HttpCustomUserImgMsg()
{
    m_messages.insert(QStringLiteral("100000"), QStringLiteral("Update user successfully."));
    m_messages.insert(QStringLiteral("003003"), QStringLiteral("Upload image failed. Please try again."));
    m_messages.insert(QStringLiteral("003004"), QStringLiteral("Upload failed. Please try again."));
}

// 008000 and 008001 are kept apart so that a list with no comments at all reads differently from
// one with nothing further to give.
HttpReviewIndexMsg::HttpReviewIndexMsg()
{
    m_messages.insert(QStringLiteral("100000"), QStringLiteral("success"));
    m_messages.insert(QStringLiteral("008000"), QStringLiteral("No Comments!"));
    m_messages.insert(QStringLiteral("008001"), QStringLiteral("No More Items."));
}

HttpProductTotalMsg::HttpProductTotalMsg()
{
    m_messages.insert(QStringLiteral("100000"), QStringLiteral(""));
    m_messages.insert(QStringLiteral("006010"), QStringLiteral("Query failed. Please try again."));
}

HttpProductDetailMsg::HttpProductDetailMsg()
{
    m_messages.insert(QStringLiteral("100000"), QStringLiteral(""));
    m_messages.insert(QStringLiteral("006003"), QStringLiteral("Failed to get model details. Please try again!"));
}

// 010001 has no entry between these codes, so it is answered with defaultCode's message.
HttpWishListIndexMsg::HttpWishListIndexMsg()
{
    m_messages.insert(QStringLiteral("100000"), QStringLiteral(""));
    m_messages.insert(QStringLiteral("010000"), QStringLiteral("No Items Found!"));
    m_messages.insert(QStringLiteral("010002"), QStringLiteral("No More Items!"));
}

HttpWishListAddMsg::HttpWishListAddMsg()
{
    m_messages.insert(QStringLiteral("100000"), QStringLiteral("Add to wishlist successfully."));
    m_messages.insert(QStringLiteral("010003"), QStringLiteral("Add to wishlist failed. Please try again!"));
}

// The delete failure 010004 is known only to this table and the add failure 010003 only to
// HttpWishListAddMsg; using one class for the other's reply yields the default text.
HttpWishListDeleteMsg::HttpWishListDeleteMsg()
{
    m_messages.insert(QStringLiteral("100000"), QStringLiteral("Wishlist deleted successfully."));
    m_messages.insert(QStringLiteral("010004"), QStringLiteral("Wishlist deleted failed. Please try again!"));
}

HttpReviewAddMsg::HttpReviewAddMsg()
{
    m_messages.insert(QStringLiteral("100000"), QStringLiteral("Thanks for your comment."));
    m_messages.insert(QStringLiteral("008002"), QStringLiteral("Comment failed. Please try again."));
    m_messages.insert(QStringLiteral("008003"), QStringLiteral("Comment Completed."));
}

HttpCartIndexMsg::HttpCartIndexMsg()
{
    m_messages.insert(QStringLiteral("100000"), QStringLiteral("Account login timed out. Please login again."));
    m_messages.insert(QStringLiteral("002000"), QStringLiteral("Account login timed out. Please login again."));
    m_messages.insert(QStringLiteral("002001"), QStringLiteral("Shopping cart is empty."));
    m_messages.insert(QStringLiteral("002003"), QStringLiteral("Add to cart failed. Please try again."));
}

// 002002 tells the user the model is already in the cart, separately from the general failure
// 002003. The 002003 text is repeated in HttpCartIndexMsg, so a change of wording has to be made
// in both.
HttpCartAddMsg::HttpCartAddMsg()
{
    m_messages.insert(QStringLiteral("100000"), QStringLiteral("Add to cart successfully."));
    m_messages.insert(QStringLiteral("002002"), QStringLiteral("This current model has been put into cart."));
    m_messages.insert(QStringLiteral("002003"), QStringLiteral("Add to cart failed. Please try again."));
}

HttpCartDeleteMsg::HttpCartDeleteMsg()
{
    m_messages.insert(QStringLiteral("100000"), QStringLiteral("Delete successfully."));
    m_messages.insert(QStringLiteral("002000"), QStringLiteral("Account login timed out. Please login again."));
    m_messages.insert(QStringLiteral("002004"), QStringLiteral("Delete failed. Please try again."));
}

HttpProductBalanceMsg::HttpProductBalanceMsg()
{
    m_messages.insert(QStringLiteral("100000"), QStringLiteral("Pay with the balance successfully"));
    m_messages.insert(QStringLiteral("006009"), QStringLiteral("Failed to pay with the balance. Please try again!"));
}

HttpProductCategoryMsg::HttpProductCategoryMsg()
{
    m_messages.insert(QStringLiteral("100000"), QStringLiteral(""));
    m_messages.insert(QStringLiteral("006001"), QStringLiteral("No Items Found."));
    m_messages.insert(QStringLiteral("006002"), QStringLiteral("No More Items."));
}

HttpProductPurchasedMsg::HttpProductPurchasedMsg()
{
    m_messages.insert(QStringLiteral("100000"), QStringLiteral(""));
    m_messages.insert(QStringLiteral("006004"), QStringLiteral("Please purchase model first."));
}

// The same two entries are repeated in the constructors that follow, up to
// HttpServiceCommitAdviceRepayMsg. Each object fills its own map and nothing is shared, so an edit
// here leaves the others as they were.
HttpOrderRepayMsg::HttpOrderRepayMsg()
{
    m_messages.insert(QStringLiteral("100000"), QStringLiteral("Pay successfully!"));
    m_messages.insert(QStringLiteral("004002"), QStringLiteral("Pay failed. Please try again!"));
}

HttpBalancePayRepayMsg::HttpBalancePayRepayMsg()
{
    m_messages.insert(QStringLiteral("100000"), QStringLiteral("Pay successfully!"));
    m_messages.insert(QStringLiteral("004002"), QStringLiteral("Pay failed. Please try again!"));
}

HttpBalanceWithdrawRepayMsg::HttpBalanceWithdrawRepayMsg()
{
    m_messages.insert(QStringLiteral("100000"), QStringLiteral("Pay successfully!"));
    m_messages.insert(QStringLiteral("004002"), QStringLiteral("Pay failed. Please try again!"));
}

HttpBalanceWithdrawCodeRepayMsg::HttpBalanceWithdrawCodeRepayMsg()
{
    m_messages.insert(QStringLiteral("100000"), QStringLiteral("Pay successfully!"));
    m_messages.insert(QStringLiteral("004002"), QStringLiteral("Pay failed. Please try again!"));
}

HttpTransactionDetailRepayMsg::HttpTransactionDetailRepayMsg()
{
    m_messages.insert(QStringLiteral("100000"), QStringLiteral("Pay successfully!"));
    m_messages.insert(QStringLiteral("004002"), QStringLiteral("Pay failed. Please try again!"));
}

HttpTransactionsOrBalanceRepayMsg::HttpTransactionsOrBalanceRepayMsg()
{
    m_messages.insert(QStringLiteral("100000"), QStringLiteral("Pay successfully!"));
    m_messages.insert(QStringLiteral("004002"), QStringLiteral("Pay failed. Please try again!"));
}

HttpSerchDetailRepayMsg::HttpSerchDetailRepayMsg()
{
    m_messages.insert(QStringLiteral("100000"), QStringLiteral("Pay successfully!"));
    m_messages.insert(QStringLiteral("004002"), QStringLiteral("Pay failed. Please try again!"));
}

HttpServiceTotalQusetionRepayMsg::HttpServiceTotalQusetionRepayMsg()
{
    m_messages.insert(QStringLiteral("100000"), QStringLiteral("Pay successfully!"));
    m_messages.insert(QStringLiteral("004002"), QStringLiteral("Pay failed. Please try again!"));
}

HttpServiceCommitAdviceRepayMsg::HttpServiceCommitAdviceRepayMsg()
{
    m_messages.insert(QStringLiteral("100000"), QStringLiteral("Pay successfully!"));
    m_messages.insert(QStringLiteral("004002"), QStringLiteral("Pay failed. Please try again!"));
}

// With a single key, a failure code finds no text of its own: messageFor("004002", "004002") is
// empty, and passing "100000" as defaultCode would answer "success" for an unknown code.
HttpBalanceInfoRepayMsg::HttpBalanceInfoRepayMsg()
{
    m_messages.insert(QStringLiteral("100000"), QStringLiteral("success"));
}

HttpProductFreeMsg::HttpProductFreeMsg()
{
    m_messages.insert(QStringLiteral("100000"), QStringLiteral("Get model successfully!"));
    m_messages.insert(QStringLiteral("006005"), QStringLiteral("Failed to get model. Please try again!"));
}

// 002000 and 002001 carry the same texts as in HttpCartIndexMsg, but 002003 is absent, so here
// that code takes defaultCode's message.
HttpTempReturnMsg::HttpTempReturnMsg()
{
    m_messages.insert(QStringLiteral("100000"), QStringLiteral("Account login timed out. Please login again."));
    m_messages.insert(QStringLiteral("002000"), QStringLiteral("Account login timed out. Please login again."));
    m_messages.insert(QStringLiteral("002001"), QStringLiteral("Shopping cart is empty."));
}

} // namespace KivoStore
