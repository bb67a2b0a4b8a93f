/*
 * Gives the one shared ResultToolsHost, built at first call and kept until exit.
 */
#include "tools/ResultToolsHost.h"

ResultToolsHost& ResultTools()
{
    static ResultToolsHost host;
    return host;
}
