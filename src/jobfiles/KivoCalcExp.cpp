/*
 * Scans the text once from left to right, keeping waiting operators on one stack and finished
 * values on another. evaluate collects digits into a buffer and, at each operator, asks priority
 * whether to push it, drop the waiting one or apply that one to the last two operands. The '='
 * placed at the bottom of the operator stack meets the closing '=' of the text when nothing is
 * left to apply, and that ends the run. The methods are static and keep no state between calls.
 */
#include "KivoCalcExp.h"

#include <cstdio>
#include <vector>

namespace {

void say(const char* message)
{
    std::fputs(message, stdout);
}

bool isNumberChar(char c)
{
    return (c >= '0' && c <= '9') || c == '.';
}

bool isArithmetic(char c)
{
    return c == '+' || c == '-' || c == '*' || c == '/';
}

} // namespace

bool KivoCalcExp::isOperator(char c)
{
    return c == '(' || c == ')' || c == '*' || c == '+' || c == '-' || c == '/' || c == '=';
}

// Equal levels answer 1, so the waiting operator goes first: in "8-3-2=" the second '-' makes 8-3
// apply, then 5-2 gives 3. A '*' that meets a waiting '+' answers -1 and is stacked above it.
int KivoCalcExp::priority(char top, char current)
{
    const bool multiplicative = current == '*' || current == '/';
    switch (top) {
    case '+':
    case '-':
        return (multiplicative || current == '(') ? -1 : 1;
    case '*':
    case '/':
        return current == '(' ? -1 : 1;
    case '(':
        if (current == ')')
            return 0;
        if (current == '=') {
            say("括号不匹配\n");
            return 0;
        }
        return -1;
    case ')':
        if (current == '(') {
            say("表达式格式有误！\n");
            return 0;
        }
        return 1;
    case '=':
        if (current == ')')
            return 1;
        return current == '=' ? 0 : -1;
    default:
        // No operator read yet.
        return (current == '(' || multiplicative) ? -1 : 1;
    }
}

double KivoCalcExp::calculate(double left, int op, double right)
{
    switch (op) {
    case '+':
        return left + right;
    case '-':
        return left - right;
    case '*':
        return left * right;
    case '/':
        if (right == 0.0) {
            say("被0除错误\n");
            return 0.0;
        }
        return left / right;
    default:
        return 0.0;
    }
}

// "8.05" builds 8, then the point switches to the scale: 0*0.1 and 5*0.01 are added to give 8.05.
// The caller must pass digits and points only, as other characters are not checked.
double KivoCalcExp::numberSplicing(const char* text)
{
    double value = 0.0;
    bool fraction = false;
    double scale = 1.0;
    for (const char* p = text; p && *p; ++p) {
        if (*p == '.') {
            fraction = true;
            continue;
        }
        const int digit = *p - '0';
        if (!fraction) {
            value = value * 10.0 + digit;
        } else {
            scale /= 10.0;
            value += digit * scale;
        }
    }
    return value;
}

double KivoCalcExp::calcExp(const char* expression)
{
    bool failed = false;
    return evaluate(expression, failed);
}

double KivoCalcExp::calcExp(const char* expression, bool* ok)
{
    bool failed = false;
    const double value = evaluate(expression, failed);
    if (ok)
        *ok = !failed;
    return value;
}

double KivoCalcExp::evaluate(const char* expression, bool& failed)
{
    if (!expression) {
        failed = true;
        return 0.0;
    }
    std::vector<char> operators{'='};
    std::vector<double> operands;
    char number[kMaxNumberLength + 1];
    int length = 0;
    const auto pushNumber = [&]() {
        number[length] = '\0';
        operands.push_back(numberSplicing(number));
        length = 0;
    };
    const auto inputError = [&failed]() {
        say("输入有误\n");
        failed = true;
        return 0.0;
    };

    const char* p = expression;
    // 0 lasts until the first character is handled, so "-5=" takes the default row of priority,
    // gets 1 and ends as an input error.
    char top = 0;
    for (;;) {
        const char c = *p;
        if (isOperator(c)) {
            if (length > 0)
                pushNumber();
            const int action = priority(top, c);
            if (action < 0) {
                operators.push_back(c);
                ++p;
            } else if (action == 0) {
                if (!operators.empty())
                    operators.pop_back();
                ++p;
            } else {
                // An operator without both operands ("+3=", "5+=") or a stray ")" cannot be
                // applied; the evaluation ends as for any other malformed input.
                if (operators.empty() || !isArithmetic(operators.back()) || operands.size() < 2)
                    return inputError();
                // p stays on the current operator, so it is compared again with the new top:
                // "2+3*4=" applies 3*4, then 2+12, at the same '='.
                const char op = operators.back();
                operators.pop_back();
                const double right = operands.back();
                operands.pop_back();
                const double left = operands.back();
                operands.pop_back();
                // calculate only returns 0 here, so the flag is what tells the caller. Evaluation
                // goes on, and "6/0+2=" returns 2 with `failed` set.
                if (op == '/' && right == 0.0)
                    failed = true;
                operands.push_back(calculate(left, op, right));
            }
        } else if (isNumberChar(c)) {
            if (length >= kMaxNumberLength)
                return inputError();
            number[length++] = c;
            ++p;
        } else {
            return inputError();
        }
        top = operators.empty() ? 0 : operators.back();
        if (*p == '=' && top == '=') {
            if (length > 0)
                pushNumber();
            return operands.empty() ? 0.0 : operands.back();
        }
    }
}
