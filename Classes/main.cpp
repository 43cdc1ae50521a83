// The player program: the application host runs the engine on its data folder.
#include "Classes/OrvaneAppController.h"

int main(int argc, char** argv)
{
    OrvaneAppController controller;
    return controller.Run(argc, argv);
}
