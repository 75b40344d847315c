/*
 * Gives the program its name, description and desktop id, and hands runProgram a function that
 * builds the main window.
 */
#include "frmvrel.h"
#include "program/startup.h"

int main(int argc, char *argv[])
{
    const ProgramInfo pagrando { QStringLiteral("Pagrando"),
        QStringLiteral("Lowsight Tool: read a text file in huge capital letters, one page at a "
                       "time."),
        QStringLiteral(READING_AIDS_DESKTOP_ID) };
    return runProgram(argc, argv, pagrando, [] { return std::make_unique<frmVrel>(); });
}
