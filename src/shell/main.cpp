/*
 * Hands the command line to main_impl and returns its result.
 */
#include "KivoAppMain.h"

int main(int argc, char** argv)
{
    return main_impl(argc, argv);
}
