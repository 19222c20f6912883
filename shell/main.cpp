/*
 * Passes VantrelMain's exit code through ZarvoProcessEnd::Finish, whose result the process
 * returns.
 */
#include "StartUp.h"
#include "ZarvoProcessEnd.h"

int main(int argc, char** argv)
{
    return ZarvoProcessEnd::Finish(VantrelMain(argc, argv));
}
