/* The plugin contract of Tidewell Client, version 1: a plugin is a shared library that turns a
 * site's fetched document into postings. Plain C, so a plugin can be written in any language
 * with a C ABI. Every text crossing it is UTF-8 and NUL-terminated.
 *
 * Ownership: every pointer the host passes in lives only for the call. Every text and table a
 * plugin returns stays owned by the plugin and must stay valid until the next call on the same
 * object, or until the object is released; the host copies what it keeps. The host calls an
 * object from one thread only, never two calls at once, but may hold several objects at once.
 *
 * Writing a plugin: see examples/plugins/README.md. */
#ifndef TIDEWELL_PLUGIN_H
#define TIDEWELL_PLUGIN_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* The contract version this header describes. A plugin reports the version it implements in
 * TdwPluginFunctions.abi_version; the host loads only plugins of its own version. */
#define TDW_PLUGIN_ABI_VERSION 1u

/* Results of the true/false members. */
#define TDW_PLUGIN_FALSE 0
#define TDW_PLUGIN_TRUE 1
#define TDW_PLUGIN_FAILED (-1) /* the member failed; last_error may tell why */

/* Column numbers of the postings table: what the host reads from each column of a row. */
enum {
  TDW_COLUMN_SUBJECT = 0,
  TDW_COLUMN_BODY = 1,             /* every line should end with CR LF */
  TDW_COLUMN_UPDATE_DATE_TIME = 2, /* "YYYY/MM/DD hh:mm:ss": compared as text to judge newness */
  TDW_COLUMN_SITE_NAME = 3,
  TDW_COLUMN_UNUSED = 4, /* not read */
  TDW_COLUMN_SEND_URL = 5,
  TDW_COLUMN_URL = 6,
  TDW_COLUMN_SEND_FILE = 7,
  TDW_COLUMN_UPDATE_URL = 8,
  TDW_COLUMN_COUNT = 9
};

/* The postings table that IO fills: a two-dimensional table of texts indexed (column, row).
 * Columns column_first .. column_first + column_count - 1 must cover 0 to 8 and rows must start
 * at row_first = 0, or the host reports a table of the wrong shape. Cell (c, r) is
 * cells[(r - row_first) * column_count + (c - column_first)]; a NULL cell is an empty text.
 * The host hands IO a table of zeros (no cells). */
typedef struct TdwPostingsTable {
  int32_t column_first;
  int32_t column_count;
  int32_t row_first;
  int32_t row_count;
  const char* const* cells;
} TdwPostingsTable;

/* The members of one plugin object. `self` is the object the entry point made. */
typedef struct TdwPluginFunctions {
  uint32_t abi_version; /* TDW_PLUGIN_ABI_VERSION */

  /* TRUE: check the site in this run; FALSE: skip it this time. */
  int (*load_enabled)(void* self);

  /* Turns the document fetched from the site into postings. last_modified is the response's
   * Last-Modified as "YYYY/MM/DD HH:MM:SS", or "" when it had none. document holds
   * document_length bytes (it may contain NUL) followed by a NUL. Returns TRUE when the table
   * holds the postings, FALSE when there are none. */
  int (*io)(void* self, TdwPostingsTable* table, const char* last_modified, const char* document,
            size_t document_length);

  /* Texts; NULL means the member failed. */
  const char* (*plugin_version)(void* self); /* kept with every posting the plugin delivers */
  const char* (*site_name)(void* self);      /* the name of the site the plugin serves */
  const char* (*site_url)(void* self);       /* its document's address, "http://" optional */

  /* Why the last member failed, or NULL. May itself be NULL. */
  const char* (*last_error)(void* self);

  /* Ends the object; nothing of it is used afterwards. */
  void (*release)(void* self);
} TdwPluginFunctions;

/* The one exported entry point, looked up by this name. */
#define TDW_PLUGIN_ENTRY_POINT "tdw_plugin_create"

/* Creates the object of the class named class_name (the plugin's file name without its
 * extension, followed by ".Application"), stores it in *self and returns its members. The host
 * passes the contract version it speaks. Returns NULL, leaving *self alone, when the plugin has
 * no such class or does not speak that version. The returned table stays valid while the
 * library is loaded. */
typedef const TdwPluginFunctions* (*TdwPluginCreateFunction)(uint32_t host_abi_version,
                                                             const char* class_name, void** self);

#if defined(__GNUC__)
#define TDW_PLUGIN_EXPORT __attribute__((visibility("default")))
#else
#define TDW_PLUGIN_EXPORT
#endif

/* What a plugin defines; the host never links it but looks it up with dlsym. */
TDW_PLUGIN_EXPORT const TdwPluginFunctions* tdw_plugin_create(uint32_t host_abi_version,
                                                              const char* class_name, void** self);

#ifdef __cplusplus
}
#endif

#endif /* TIDEWELL_PLUGIN_H */
