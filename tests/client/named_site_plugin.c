/* A test plugin that serves a site under any plugin name, so one library copied into a
 * PluginDir under several file names stands for several plugins. Its site is named after the
 * plugin ("<name> site"), or TDW_TEST_SITE_NAME when that is set; its address is
 * "HTTP://<name>.example" (scheme in capitals, no path). It delivers no postings. */
#include <stdlib.h>
#include <string.h>

#include "tidewell/plugin.h"

typedef struct {
  char name[256];
  char siteName[300];
  char siteURL[300];
} NamedSite;

static const char kSuffix[] = ".Application";

static int LoadEnabled(void* self) {
  (void)self;
  return TDW_PLUGIN_TRUE;
}

static int IO(void* self, TdwPostingsTable* table, const char* lastModified, const char* document,
              size_t length) {
  (void)self;
  (void)table;
  (void)lastModified;
  (void)document;
  (void)length;
  return TDW_PLUGIN_FALSE;
}

static const char* PluginVersion(void* self) {
  (void)self;
  return "1.0";
}

static const char* SiteName(void* self) { return ((NamedSite*)self)->siteName; }
static const char* SiteURL(void* self) { return ((NamedSite*)self)->siteURL; }

static const char* LastError(void* self) {
  (void)self;
  return NULL;
}

static void Release(void* self) { free(self); }

static const TdwPluginFunctions kFunctions = {
    TDW_PLUGIN_ABI_VERSION, LoadEnabled, IO, PluginVersion, SiteName, SiteURL, LastError, Release,
};

TDW_PLUGIN_EXPORT const TdwPluginFunctions* tdw_plugin_create(uint32_t hostVersion,
                                                              const char* className, void** self) {
  const size_t length = strlen(className);
  const size_t suffix = sizeof kSuffix - 1;
  if (hostVersion != TDW_PLUGIN_ABI_VERSION || length <= suffix || length - suffix >= 256 ||
      strcmp(className + length - suffix, kSuffix) != 0) {
    return NULL;
  }
  NamedSite* site = calloc(1, sizeof *site);
  if (site == NULL) return NULL;
  memcpy(site->name, className, length - suffix);
  const char* fixedName = getenv("TDW_TEST_SITE_NAME");
  if (fixedName != NULL) {
    strncpy(site->siteName, fixedName, sizeof site->siteName - 1);
  } else {
    strcpy(site->siteName, site->name);
    strcat(site->siteName, " site");
  }
  strcpy(site->siteURL, "HTTP://");
  strcat(site->siteURL, site->name);
  strcat(site->siteURL, ".example");
  *self = site;
  return &kFunctions;
}
