/*
 * Hands runProgram() the program's names and a factory, so the window is built only when
 * runProgram() calls for it.
 */
#include "frmmarquo.h"
#include "program/startup.h"

int main(int argc, char *argv[])
{
    const ProgramInfo marquo { QStringLiteral("Marquo"),
        QStringLiteral("Glidetape Reader: read a text file as it glides through a one-line box "
                       "in big bold letters."),
        QStringLiteral(READING_AIDS_DESKTOP_ID) };
    return runProgram(argc, argv, marquo, [] { return std::make_unique<frmmarquo>(); });
}
