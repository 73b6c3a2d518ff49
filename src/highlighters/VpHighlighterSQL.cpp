/*
 * Splits SQL text into tokens for a code editor, line by line, in one of seven dialects. Choosing
 * a dialect empties the keyword table and refills it from the lists below, hashed with the
 * character tables of that dialect; scanning hashes a word in the same way and takes its token
 * kind from the matching entry. NextToken starts a token at run_ and either carries on an open
 * comment or string, as range_ tells, or dispatches on the character found there. The handlers set
 * tokenKind_, and kKindAttributes turns that kind into a drawing attribute.
 */
#include "VpHighlighterSQL.h"

#include <cstddef>
#include <memory>
#include <string_view>

namespace vp {

namespace {

// The leading "-" stands for itself, while the one in "0-9" makes a range. A number has to begin
// with a digit, since only digits are given this handler, so "-5" is a symbol followed by a
// number, but "5-3" is a single number token.
constexpr TVpCharClass kNumber("-.0-9");                                  // digits, "." and "-"
// The backslash is a stop so that DoubleQuoteProc can look at the character after it. Without it
// the skip would halt at the quote of \" and take that quote for the end of the string.
constexpr TVpCharClass kDoubleStop = kVpLineEnds | TVpCharClass("\"\\");  // a look in "..."
// A "/" need not be a stop, because the closing pair is recognised from its "*". Line ends are
// stops so that a comment token stays within its line.
constexpr TVpCharClass kCommentStop = kVpLineEndsOr<'*'>;                 // may end "/* */"

// The characters the keyword lists are cut on and the editor's word functions use, by dialect.
const TVpCharSet& IdentCharsOf(TSQLDialect dialect) {
  // Each set is built the first time control gets here and lives until the program ends, so
  // callers may keep the returned reference. MSSQL needs "@" in its set, or "@@ERROR" would be cut
  // from its list as "ERROR".
  static const TVpCharSet plain = MakeCharSet("0-9A-Z_a-z");
  static const TVpCharSet withAt = MakeCharSet("0-9A-Z_a-z@");
  static const TVpCharSet withHashDollar = MakeCharSet("0-9A-Z_a-z#$");
  switch (dialect) {
    case sqlMSSQL7:
      return withAt;
    case sqlOracle:
      return withHashDollar;
    default:
      return plain;
  }
}

// Indexed by the numeric value of TSQLDialect, and DialectByName casts an index back to the enum.
// The names must therefore stay in the order of the enumerators, with sqlIngres last, as
// DialectName checks its argument against that one.
constexpr std::string_view kDialectNames[] = {
    "sqlStandard", "sqlInterbase6", "sqlMSSQL7", "sqlMySQL", "sqlOracle", "sqlSybase", "sqlIngres",
};

// Keyword lists, one text per list; case does not matter.

constexpr std::string_view kStandardKeywords =
    "active, after, all, alter, and, any, as, asc, ascending, at, auto, base_name, before, "
    "begin, between, by, cache, cast, check, column, commit, committed, computed, conditional, "
    "constraint, containing, count, create, current, cursor, database, debug, declare, default, "
    "delete, desc, descending, distinct, do, domain, drop, else, end, entry_point, escape, "
    "exception, execute, exists, exit, external, extract, filter, for, foreign, from, full, "
    "function, generator, grant, group, having, if, in, inactive, index, inner, insert, into, "
    "is, isolation, join, key, left, level, like, merge, names, no, not, null, of, on, only, or, "
    "order, outer, parameter, password, plan, position, primary, privileges, procedure, "
    "protected, read, retain, returns, revoke, right, rollback, schema, select, set, shadow, "
    "shared, snapshot, some, suspend, table, then, to, transaction, trigger, uncommitted, union, "
    "unique, update, user, using, view, wait, when, where, while, with, work";

// These words come out as tokDataType. The standard dialect has no list of this kind, so there a
// word such as VARCHAR is a plain identifier.
constexpr std::string_view kInterbaseTypes =
    "BLOB, CHAR, CHARACTER, DATE, DECIMAL, DOUBLE, FLOAT, INTEGER, NUMERIC, SMALLINT, TIME, "
    "TIMESTAMP, VARCHAR";

// CAST and COUNT are functions here but ordinary keywords in kStandardKeywords, so the same
// statement is drawn differently once the dialect changes.
constexpr std::string_view kInterbaseFunctions = "AVG, CAST, COUNT, GEN_ID, MAX, MIN, SUM, UPPER";

constexpr std::string_view kInterbaseKeywords =
    "ACTIVE, ADD, AFTER, ALL, ALTER, AND, ANY, AS, ASC, ASCENDING, AT, AUTO, AUTODDL, BASED, "
    "BASENAME, BASE_NAME, BEFORE, BEGIN, BETWEEN, BLOBEDIT, BUFFER, BY, CACHE, CHARACTER_LENGTH, "
    "CHAR_LENGTH, CHECK, CHECK_POINT_LEN, CHECK_POINT_LENGTH, COLLATE, COLLATION, COLUMN, "
    "COMMIT, COMMITED, COMPILETIME, COMPUTED, CLOSE, CONDITIONAL, CONNECT, CONSTRAINT, "
    "CONTAINING, CONTINUE, CREATE, CURRENT, CURRENT_DATE, CURRENT_TIME, CURRENT_TIMESTAMP, "
    "CURSOR, DATABASE, DAY, DB_KEY, DEBUG, DEC, DECLARE, DEFAULT, DELETE, DESC, DESCENDING, "
    "DESCRIBE, DESCRIPTOR, DISCONNECT, DISTINCT, DO, DOMAIN, DROP, ECHO, EDIT, ELSE, END, "
    "ENTRY_POINT, ESCAPE, EVENT, EXCEPTION, EXECUTE, EXISTS, EXIT, EXTERN, EXTERNAL, EXTRACT, "
    "FETCH, FILE, FILTER, FOR, FOREIGN, FOUND, FROM, FULL, FUNCTION, GDSCODE, GENERATOR, GLOBAL, "
    "GOTO, GRANT, GROUP, GROUP_COMMIT_WAIT, GROUP_COMMIT_WAIT_TIME, HAVING, HELP, HOUR, IF, "
    "IMMEDIATE, IN, INACTIVE, INDEX, INDICATOR, INIT, INNER, INPUT, INPUT_TYPE, INSERT, INT, "
    "INTO, IS, ISOLATION, ISQL, JOIN, KEY, LC_MESSAGES, LC_TYPE, LEFT, LENGTH, LEV, LEVEL, LIKE, "
    "LOGFILE, LOG_BUFFER_SIZE, LOG_BUF_SIZE, LONG, MANUAL, MAXIMUM, MAXIMUM_SEGMENT, "
    "MAX_SEGMENT, MERGE, MESSAGE, MINIMUM, MINUTE, MODULE_NAME, MONTH, NAMES, NATIONAL, NATURAL, "
    "NCHAR, NO, NOAUTO, NOT, NULL, NUM_LOG_BUFFS, NUM_LOG_BUFFERS, OCTET_LENGTH, OF, ON, ONLY, "
    "OPEN, OPTION, OR, ORDER, OUTER, OUTPUT, OUTPUT_TYPE, OVERFLOW, PAGE, PAGELENGTH, PAGES, "
    "PAGE_SIZE, PARAMETER, PASSWORD, PLAN, POSITION, POST_EVENT, PRECISION, PREPARE, PROCEDURE, "
    "PROTECTED, PRIMARY, PRIVILEGES, PUBLIC, QUIT, RAW_PARTITIONS, READ, REAL, RECORD_VERSION, "
    "REFERENCES, RELEASE, RESERV, RESERVING, RETAIN, RETURN, RETURNING_VALUES, RETURNS, REVOKE, "
    "RIGHT, ROLLBACK, RUNTIME, SCHEMA, SECOND, SEGMENT, SELECT, SET, SHADOW, SHARED, SHELL, "
    "SHOW, SINGULAR, SIZE, SNAPSHOT, SOME, SORT, SQL, SQLCODE, SQLERROR, SQLWARNING, STABILITY, "
    "STARTING, STARTS, STATEMENT, STATIC, STATISTICS, SUB_TYPE, SUSPEND, TABLE, TERMINATOR, "
    "THEN, TO, TRANSACTION, TRANSLATE, TRANSLATION, TRIGGER, TRIM, TYPE, UNCOMMITTED, UNION, "
    "UNIQUE, UPDATE, USER, USING, VALUE, VALUES, VARIABLE, VARYING, VERSION, VIEW, WAIT, "
    "WEEKDAY, WHEN, WHENEVER, WHERE, WHILE, WITH, WORK, WRITE, YEAR, YEARDAY";

// AND and CASE are not in this list: they stand in kMSSQLFunctions, so they are reported as
// tokFunction rather than tokKey.
constexpr std::string_view kMSSQLKeywords =
    "ABSOLUTE, ADD, ALL, ALTER, ANY, AS, ASC, AUTHORIZATION, AVG, BACKUP, BEGIN, BETWEEN, BREAK, "
    "BROWSE, BULK, BY, CASCADE, CHECK, CHECKPOINT, CLOSE, CLUSTERED, COLUMN, COMMIT, COMMITTED, "
    "COMPUTE, CONFIRM, CONSTRAINT, CONTAINS, CONTAINSTABLE, CONTINUE, CONTROLROW, COUNT, CREATE, "
    "CROSS, CURRENT, CURRENT_DATE, CURRENT_TIME, CURSOR, DATABASE, DBCC, DEALLOCATE, DECLARE, "
    "DEFAULT, DELETE, DENY, DESC, DISK, DISTINCT, DISTRIBUTED, DOUBLE, DROP, DUMMY, DUMP, ELSE, "
    "END, ERRLVL, ERROREXIT, ESCAPE, EXCEPT, EXEC, EXECUTE, EXISTS, EXIT, FETCH, FILE, "
    "FILLFACTOR, FIRST, FLOPPY, FOR, FOREIGN, FREETEXT, FREETEXTTABLE, FROM, FULL, GLOBAL, GOTO, "
    "GRANT, GROUP, HAVING, HOLDLOCK, IDENTITY, IDENTITYCOL, IDENTITY_INSERT, IF, IN, INDEX, "
    "INNER, INSERT, INTERSECT, INTO, IS, ISOLATION, JOIN, KEY, KILL, LAST, LEFT, LEVEL, LIKE, "
    "LINENO, LOAD, MAX, MIN, MIRROREXIT, NATIONAL, NEXT, NOCHECK, NONCLUSTERED, NOT, NULL, OF, "
    "OFF, OFFSETS, ON, ONCE, ONLY, OPEN, OPENDATASOURCE, OPENQUERY, OPENROWSET, OPTION, OR, "
    "ORDER, OUTER, OVER, PERCENT, PERM, PERMANENT, PIPE, PLAN, PRECISION, PREPARE, PRIMARY, "
    "PRINT, PRIOR, PRIVILEGES, PROC, PROCEDURE, PROCESSEXIT, PUBLIC, RAISERROR, READ, READTEXT, "
    "RECONFIGURE, REFERENCES, RELATIVE, REPEATABLE, REPLICATION, RESTORE, RESTRICT, RETURN, "
    "REVOKE, RIGHT, ROLLBACK, ROWCOUNT, ROWGUIDCOL, RULE, SAVE, SCHEMA, SELECT, SERIALIZABLE, "
    "SET, SETUSER, SHUTDOWN, SOME, STATISTICS, SUM, TABLE, TAPE, TEMP, TEMPORARY, TEXTSIZE, "
    "THEN, TO, TOP, TRAN, TRANSACTION, TRIGGER, TRUNCATE, TSEQUAL, UNCOMMITTED, UNION, UNIQUE, "
    "UPDATE, UPDATETEXT, USE, USER, VALUES, VARYING, VIEW, WAITFOR, WHEN, WHERE, WHILE, WITH, "
    "WORK, WRITETEXT";

constexpr std::string_view kMSSQLTypes =
    "BINARY, BIT, CHAR, DATETIME, DECIMAL, FLOAT, IMAGE, INT, MONEY, NCHAR, NTEXT, NUMERIC, "
    "NVARCHAR, REAL, SMALLDATETIME, SMALLINT, SMALLMONEY, SYSNAME, TEXT, TIMESTAMP, TINYINT, "
    "UNIQUEIDENTIFIER, VARBINARY, VARCHAR";

// The "@@" words can be found only because three places agree on "@": IdentCharsOf keeps it when
// the list is cut, SecondTables makes it a word character for hashing, and VariableProc passes
// "@@" on to IdentProc. Changing one of them alone would lose these words.
constexpr std::string_view kMSSQLFunctions =
    "@@CONNECTIONS, @@CPU_BUSY, @@CURSOR_ROWS, @@DATEFIRST, @@DBTS, @@ERROR, @@FETCH_STATUS, "
    "@@IDENTITY, @@IDLE, @@IO_BUSY, @@LANGID, @@LANGUAGE, @@LOCK_TIMEOUT, @@MAX_CONNECTIONS, "
    "@@MAX_PRECISION, @@NESTLEVEL, @@OPTIONS, @@PACKET_ERRORS, @@PACK_RECEIVED, @@PACK_SENT, "
    "@@PROCID, @@REMSERVER, @@ROWCOUNT, @@SERVERNAME, @@SERVICENAME, @@SPID, @@TEXTSIZE, "
    "@@TIMETICKS, @@TOTAL_ERRORS, @@TOTAL_READ, @@TOTAL_WRITE, @@TRANCOUNT, @@VERSION, ABS, "
    "ACOS, AND, APP_NAME, ASCII, ASIN, ATAN, ATN2, CASE, CAST, CEILING, CHARINDEX, COALESCE, "
    "COLUMNPROPERTY, COL_LENGTH, COL_NAME, CONVERT, COS, COT, CURRENT_TIMESTAMP, CURRENT_USER, "
    "CURSOR_STATUS, DATABASEPROPERTY, DATALENGTH, DATEADD, DATEDIFF, DATENAME, DATEPART, DAY, "
    "DB_ID, DB_NAME, DEGREES, DIFFERENCE, EXP, FILEGROUPPROPERTY, FILEGROUP_ID, FILEGROUP_NAME, "
    "FILEPROPERTY, FILE_ID, FILE_NAME, FLOOR, FORMATMESSAGE, FULLTEXTCATALOGPROPERTY, "
    "FULLTEXTSERVICEPROPERTY, GETANSINULL, GETDATE, HOST_ID, HOST_NAME, IDENT_INCR, IDENT_SEED, "
    "INDEXPROPERTY, INDEX_COL, ISDATE, ISNULL, ISNUMERIC, IS_MEMBER, IS_SRVROLEMEMBER, LEN, LOG, "
    "LOG10, LOWER, LTRIM, MONTH, NEWID, NULLIF, OBJECTPROPERTY, OBJECT_ID, OBJECT_NAME, "
    "PARSENAME, PATINDEX, PERMISSIONS, PI, POWER, QUOTENAME, RADIANS, RAND, REPLACE, REPLICATE, "
    "REVERSE, ROUND, RTRIM, SESSION_USER, SIGN, SIN, SOUNDEX, SPACE, SQRT, SQUARE, STATS_DATE, "
    "STR, STUFF, SUBSTRING, SUSER_ID, SUSER_NAME, SUSER_SID, SUSER_SNAME, SYSTEM_USER, TAN, "
    "TEXTPTR, TEXTVALID, TYPEPROPERTY, UNICODE, UPPER, USER_ID, USER_NAME, YEAR";

// Some type names stand here and not in kMySQLTypes. VARCHAR, for instance, is reported as tokKey
// while CHAR is reported as tokDataType.
constexpr std::string_view kMySQLKeywords =
    "ACTION, AFTER, AGGREGATE, ALL, ALTER, AS, ASC, AUTO_INCREMENT, AVG_ROW_LENGTH, BETWEEN, "
    "BINARY, BIT, BOOL, BOTH, BY, CASCADE, CHANGE, CHARACTER, CHECK, CHECKSUM, COLUMN, COLUMNS, "
    "COMMENT, CONSTRAINT, CREATE, CROSS, DATA, DATABASES, DEC, DEFAULT, DELAYED, "
    "DELAY_KEY_WRITE, DELETE, DESC, DESCRIBE, DISTINCT, DISTINCTROW, DROP, ELSE, ENCLOSED, END, "
    "ESCAPE, ESCAPED, EXISTS, EXPLAIN, FIELDS, FIRST, FLOAT4, FLOAT8, FLUSH, FOR, FOREIGN, FROM, "
    "FULL, FUNCTION, GLOBAL, GRANT, GRANTS, GROUP, HAVING, HEAP, HIGH_PRIORITY, HOSTS, "
    "IDENTIFIED, IGNORE, INFILE, INNER, INT1, INT2, INT3, INT4, INT8, INTO, IS, ISAM, JOIN, KEY, "
    "KEYS, KILL, LEADING, LIKE, LIMIT, LINES, LOAD, LOCAL, LOGS, LONG, LOW_PRIORITY, MATCH, "
    "MAX_ROWS, MIDDLEINT, MIN_ROWS, MODIFY, MYISAM, NATURAL, NO, NOT, OPTIMIZE, OPTION, "
    "OPTIONALLY, ORDER, OUTER, OUTFILE, PACK_KEYS, PARTIAL, PRIMARY, PRIVILEGES, PROCEDURE, "
    "PROCESS, PROCESSLIST, READ, REFERENCES, REGEXP, RELOAD, RENAME, RESTRICT, RETURNS, REVOKE, "
    "RLIKE, ROW, ROWS, SELECT, SHOW, SHUTDOWN, SONAME, SQL_BIG_RESULT, SQL_BIG_SELECTS, "
    "SQL_BIG_TABLES, SQL_LOG_OFF, SQL_LOG_UPDATE, SQL_LOW_PRIORITY_UPDATES, SQL_SELECT_LIMIT, "
    "SQL_SMALL_RESULT, SQL_WARNINGS, STARTING, STATUS, STRAIGHT_JOIN, TABLE, TABLES, TEMPORARY, "
    "TERMINATED, THEN, TO, TRAILING, TYPE, UNIQUE, UNLOCK, UNSIGNED, UPDATE, USAGE, USE, USING, "
    "VALUES, VARBINARY, VARCHAR, VARIABLES, VARYING, WHERE, WITH, WRITE, ZEROFILL";

constexpr std::string_view kMySQLTypes =
    "TINYINT, SMALLINT, MEDIUMINT, INT, INTEGER, BIGINT, FLOAT, DOUBLE, REAL, DECIMAL, NUMERIC, "
    "DATE, DATETIME, TIMESTAMP, TIME, YEAR, CHAR, NATIONAL, TINYBLOB, TINYTEXT, TEXT, "
    "MEDIUMBLOB, MEDIUMTEXT, LONGBLOB, LONGTEXT, ENUM, SET";

// INSERT, IF, IN, CASE and WHEN are listed here and not among the keywords, so in this dialect
// they take the function attribute.
constexpr std::string_view kMySQLFunctions =
    "ABS, ACOS, ACSII, ADDDATE, ASIN, ATAN, ATAN2, AVG, BENCHMARK, BIN, BIT_AND, BIT_COUNT, "
    "BIT_OR, CASE, CEILING, CHARACTOR_LENGTH, CHAR_LENGTH, COALESCE, CONCAT, CONV, COS, COT, "
    "COUNT, CURDATE, CURRENT_DATE, CURRENT_TIME, CURRENT_TIMESTAMP, CURTIME, DATABASE, DATE_ADD, "
    "DATE_FORMAT, DATE_SUB, DAY, DAYNAME, DAYOFMONTH, DAYOFWEEK, DAYOFYEAR, DAY_HOUR, "
    "DAY_MINUTE, DAY_SECOND, DECODE, DEGREES, ELT, ENCODE, ENCRYPT, EXP, EXPORT_SET, FIELD, "
    "FIND_IN_SET, FLOOR, FORMAT, FROM_DAYS, FROM_UNIXTIME, GET_LOCK, GREATEST, HEX, HOUR, "
    "HOUR_MINUTE, HOUR_SECOND, IF, IFNULL, IN, INSERT, INSTR, INTERVAL, ISNULL, LAST_INSERT_ID, "
    "LCASE, LEAST, LEFT, LENGTH, LOAD_FILE, LOCATE, LOG, LOG10, LOWER, LPAD, LTRIM, MAKE_SET, "
    "MAX, MD5, MID, MIN, MINUTE, MINUTE_SECOND, MOD, MONTH, MONTHNAME, NOW, OCT, OCTET_LENGTH, "
    "ORD, PASSWORD, PERIOD_ADD, PERIOD_DIFF, PI, POSITION, POW, POWER, QUARTER, RADIANS, RAND, "
    "RELEASE_LOCK, REPEAT, REPLACE, REVERSE, RIGHT, ROUND, RPAD, RTRIM, SECOND, SEC_TO_TIME, "
    "SESSION_USER, SIGN, SIN, SOUNDEX, SPACE, SQRT, STD, STDDEV, STRCMP, SUBDATE, SUBSTRING, "
    "SUBSTRING_INDEX, SUM, SYSDATE, SYSTEM_USER, TAN, TIME_FORMAT, TIME_TO_SEC, TO_DAYS, TRIM, "
    "TRUNCATE, UCASE, UNIX_TIMESTAMP, UPPER, USER, VERSION, WEEK, WEEKDAY, WHEN, YEARWEEK, "
    "YEAR_MONTH";

constexpr std::string_view kOracleKeywords =
    "ACCESS, ACCOUNT, ACTIVATE, ADD, ADMIN, ADVISE, ALL, ALLOCATE, ALTER, ANALYZE, ANCILLARY, "
    "AND, ANY, ARCHIVELOG, AS, ASC, ASSOCIATE, ATTRIBUTE, ATTRIBUTES, AUDIT, AUTHENTICATED, "
    "AUTHID, AUTOALLOCATE, AUTOEXTEND, AUTOMATIC, BACKUP, BECOME, BEFORE, BEHALF, BETWEEN, "
    "BINDING, BLOCK, BUFFER_POOL, BY, CACHE, CANCEL, CASCADE, CAST, CATEGORY, CHAINED, CHANGE, "
    "CHARACTER, CHECK, CHECKPOINT, CHILD, CHUNK, CLASS, CLEAR, CLONE, CLUSTER, COALESCE, COBOL, "
    "COLUMN, COLUMNS, COMMENT, COMPATIBILITY, COMPILE, COMPLETE, COMPOSITE_LIMIT, COMPRESS, "
    "COMPUTE, CONNECT, CONNECT_TIME, CONSTRAINT, CONSTRAINTS, CONTENTS, CONTEXT, CONTINUE, "
    "CONTROL, CONTROLFILE, COST, CPU_PER_CALL, CPU_PER_SESSION, CREATE, CURRENT, CURRENT_USER, "
    "CYCLE, DANGLING, DATAFILE, DEALLOCATE, DEBUG, DEFAULT, DEFERRED, DEFINER, DELETE, DEMAND, "
    "DESC, DETERMINES, DICTIONARY, DIMENSION, DIRECTORY, DISABLE, DISASSOCIATE, DISMOUNT, "
    "DISTINCT, DISTRIBUTED, DML, DROP, ELSE, ENABLE, ESCAPE, ESTIMATE, EVENTS, EXCEPT, "
    "EXCEPTIONS, EXCHANGE, EXCLUDING, EXCLUSIVE, EXEC, EXISTS, EXPIRE, EXPLAIN, EXTENT, "
    "EXTERNALLY, FAILED_LOGIN_ATTEMPTS, FAST, FILE, FLUSH, FOR, FORCE, FOREIGN, FORTRAN, "
    "FREELIST, FREELISTS, FROM, FUNCTIONS, GENERATED, GLOBAL, GLOBAL_NAME, GLOBALLY, GO, GRANT, "
    "GROUP, GROUPS, HASH, HAVING, HEAP, HIERARCHY, IDENTIFIED, IDLE_TIME, IMMEDIATE, IN, "
    "INCLUDING, INCREMENT, INDEX, INDEXTYPE, INDEXTYPES, INFILE, INITIAL, INITIALLY, INITRANS, "
    "INSERT, INSTANCE, INT, INTERSECT, INTO, INVALIDATE, IS, JAVA, JOIN, KEEP, KEY, KILL, "
    "LAYERLISTS, LEVEL, LIBRARY, LIKE, LIMIT, LINK, LIST, LOB, LOCAL, LOCATOR, LOCK, LOGFILE, "
    "LOGGING, LOGICAL_READS_PER_CALL, LOGICAL_READS_PER_SESSION, MANAGE, MANAGED, MANUAL, MAP, "
    "MASTER, MATERIALIZED, MAXDATAFILES, MAXEXTENTS, MAXINSTANCES, MAXLOGFILES, MAXLOGHISTORY, "
    "MAXLOGMEMBERS, MAXSIZE, MAXTRANS, MAXVALUE, MEMBER, MINEXTENTS, MINIMIZE, MINIMUM, MINUS, "
    "MINVALUE, MODE, MODIFY, MODULE, MOUNT, MOVE, MOVEMENT, MULTISET, NAMED, NATIONAL, NESTED, "
    "NEVER, NEXT, NO, NOARCHIVELOG, NOAUDIT, NOCACHE, NOCOMPRESS, NOCYCLE, NOFORCE, NOLOGGING, "
    "NOMAXVALUE, NOMINIMIZE, NOMINVALUE, NONE, NOORDER, NORELY, NORESETLOGS, NOREVERSE, NORMAL, "
    "NOSORT, NOT, NOTHING, NOVALIDATE, NOWAIT, NULL, OF, OFFLINE, OID, ON, ONLINE, ONLY, "
    "OPERATOR, OPTIMAL, OPTION, OR, ORDER, OUTLINE, OVERFLOW, OWN, PACKAGES, PARALLEL, "
    "PARAMETERS, PARTITIONS, PASSWORD, PASSWORD_GRACE_TIME, PASSWORD_LIFE_TIME, "
    "PASSWORD_LOCK_TIME, PASSWORD_REUSE_MAX, PASSWORD_REUSE_TIME, PASSWORD_VERIFY_FUNCTION, "
    "PCTFREE, PCTINCREASE, PCTTHRESHOLD, PCTUSED, PCTVERSION, PERCENT, PERMANENT, PLAN, PLI, "
    "POST_TRANSACTION, PREBUILD, PRECISION, PRIMARY, PRIOR, PRIVATE_SGA, PRIVILEGES, PROFILE, "
    "PUBLIC, QUERY, QUOTA, READ, REBUILD, RECORDS_PER_BLOCK, RECOVER, RECOVERABLE, RECOVERY, "
    "RECYCLE, REDUCED, REFERENCES, REFRESH, RELY, RENAME, RESET, RESETLOGS, RESIZE, RESOLVE, "
    "RESOLVER, RESOURCE, RESTRICT, RESTRICTED, RESUME, REUSE, REVOKE, REWRITE, ROLE, ROLES, ROW, "
    "ROWLABEL, ROWNUM, ROWS, SAMPLE, SCN, SCOPE, SECTION, SEGMENT, SELECT, SELECTIVITY, "
    "SEQUENCE, SESSION, SESSIONS_PER_USER, SET, SHARE, SHARED, SHARED_POOL, SHRINK, SIZE, "
    "SNAPSHOT, SOME, SORT, SOURCE, SPECIFICATION, SPECIFIED, SPLIT, STANDBY, START, START_DATE, "
    "STATISTICS, STOP, STORAGE, STRUCTURE, SUBPARTITION, SUBPARTITIONS, SUCCESSFUL, SUSPEND, "
    "SWITCH, SYNONYM, SYSTEM, TABLE, TABLESPACE, TEMPFILE, TEMPORARY, THE, THEN, THREAD, "
    "THROUGH, TIME, TIMEOUT, TO, TRACING, TRANSACTION, TRIGGER, TRUNCATE, TYPES, UNARCHIVED, "
    "UNDER, UNIFORM, UNION, UNIQUE, UNLIMITED, UNLOCK, UNRECOVERABLE, UNTIL, UNUSABLE, UNUSED, "
    "UPDATE, VALIDATE, VALIDATION, VALUES, VARGRAPHIC, VARRAY, VIEW, WHENEVER, WHERE, WITH, "
    "WITHOUT";

// INT is missing here because it stands in kOracleKeywords, so it is given as tokKey while INTEGER
// is a data type.
constexpr std::string_view kOracleTypes =
    "BFILE, BINARY_INTEGER, BLOB, BOOLEAN, CHAR, CLOB, DATE, DECIMAL, DOUBLE, FLOAT, INTEGER, "
    "LONG, MLSLABEL, NCHAR, NCLOB, NUMBER, NUMERIC, NVARCHAR2, PLS_INTEGER, RAW, REAL, ROWID, "
    "SMALLINT, UROWID, VARCHAR, VARCHAR2";

// This is the one list that yields tokException, so the exception attribute is used for keywords
// of the Oracle dialect alone.
constexpr std::string_view kOracleExceptions =
    "ACCESS_INTO_NULL, COLLECTION_IS_NULL, CURSOR_ALREADY_OPEN, DUP_VAL_ON_INDEX, "
    "INVALID_CURSOR, INVALID_NUMBER, LOGIN_DENIED, NO_DATA_FOUND, NOT_LOGGED_ON, OTHERS, "
    "PROGRAM_ERROR, ROWTYPE_MISMATCH, STORAGE_ERROR, SUBSCRIPT_BEYOND_COUNT, "
    "SUBSCRIPT_OUTSIDE_LIMIT, SYS_INVALID_ROWID, TIMEOUT_ON_RESOURCE, TOO_MANY_ROWS, "
    "VALUE_ERROR, ZERO_DIVIDE";

constexpr std::string_view kOracleFunctions =
    "ABS, ACOS, ADD_MONTHS, AGGREGATE, ANALYTIC, ASCII, ASIN, ATAN, ATAN2, AVERAGE, AVG, "
    "BFILENAME, CEIL, CHARTOROWID, CHR, CONCAT, CONVERSION, CONVERT, CORR, COS, COSH, COUNT, "
    "COVAR_POP, COVAR_SAMP, CUBE, CUME_DIST, DECODE, DENSE_RANK, DEREF, DUMP, EMPTY_BLOB, "
    "EMPTY_CLOB, EXP, EXTEND, FIRST, FIRST_VALUE, FLOOR, GLB, GREATEST, GREATEST_LB, GROUPING, "
    "HEXTORAW, INITCAP, INSTR, INSTRB, LAG, LAST, LAST_DAY, LAST_VALUE, LEAD, LEAST, LEAST_LB, "
    "LENGTH, LENGTHB, LINEAR, LN, LOG, LOWER, LPAD, LTRIM, LUB, MAKE_REF, MAX, MIN, "
    "MISCELLANEOUS, MOD, MONTHS_BETWEEN, NEW_TIME, NEXT_DAY, NLS_CHARSET_DECL_LEN, "
    "NLS_CHARSET_ID, NLS_CHARSET_NAME, NLS_INITCAP, NLS_LOWER, NLS_SORT, NLS_UPPER, NLSSORT, "
    "NTILE, NUMTODSINTERVAL, NUMTOYMINTERVAL, NVL, NVL2, OBJECT, OVER, PERCENT_RANK, POWER, "
    "RANK, RATION_TO_REPORT, RAWTOHEX, REFERENCE, REFTOHEX, REGR_AVGX, REGR_AVGY, REGR_COUNT, "
    "REGR_INTERCEPT, REGR_R2, REGR_SLOPE, REGR_SXX, REGR_SXY, REGR_SYY, REGRESSION, REPLACE, "
    "RETURNING, ROLLUP, ROUND, ROW_NUMBER, ROWIDTOCHAR, RPAD, RTRIM, SIGN, SIN, SINH, SOUNDEX, "
    "SQLCODE, SQLERRM, SQRT, STDDEV, STDDEV_POP, STDDEV_SAMP, STDDEVP, STDDEVS, SUBSTR, SUBSTRB, "
    "SUM, SYS_CONTEXT, SYS_GUID, SYSDATE, TAN, TANH, TO_CHAR, TO_DATE, TO_LABEL, TO_LOB, "
    "TO_MULTI_BYTE, TO_NUMBER, TO_SINGLE_BYTE, TRANSLATE, TRIM, TRUNC, UID, UPPER, USER, "
    "USERENV, USING, VALUE, VAR_POP, VAR_SAMP, VARIANCE, VARP, VARS, VSIZE";

// Words of kind tokComment have a special effect: IdentProc extends the token to the end of the
// line. Each abbreviation needs its own entry, because whole words are looked up and not prefixes.
// A word added here hides whatever follows it on its line.
constexpr std::string_view kOracleCommentWords = "REM, REMA, REMAR, REMARK";

constexpr std::string_view kOraclePackages =
    "RAISE_APPLICATION_ERROR, INSERTING, DELETING, UPDATING, SET_TRANSACTION_USE";

// COMMIT, BEGIN, END and IF are here and not in kOracleKeywords, so they are drawn with the PL/SQL
// attribute even in plain SQL statements.
constexpr std::string_view kOraclePLSQLKeywords =
    "ABORT, ACCEPT, AFTER, ARRAY, ARRAYLEN, ASSERT, ASSIGN, AT, AUTHORIZATION, "
    "AUTONOMOUS_TRANSACTION, BASE_TABLE, BEGIN, BODY, BULK, CALL, CALLING, CASE, CHAR_BASE, "
    "CHARSETFORM, CHARSETID, CLOSE, CLUSTERS, COLAUTH, COLLECT, COMMIT, CONSTANT, CRASH, "
    "CURRVAL, CURSOR, DATA_BASE, DATABASE, DBA, DEBUGOFF, DEBUGON, DECLARE, DEFINITION, DELAY, "
    "DELTA, DETERMINISTIC, DIGITS, DISPOSE, DO, EACH, ELSIF, END, ENTRY, EXCEPTION, "
    "EXCEPTION_INIT, EXECUTE, EXIT, EXTERNAL, FALSE, FETCH, FIXED, FORALL, FORM, FOUND, "
    "FUNCTION, GENERIC, GOTO, IF, INDEXES, INDICATOR, INSTEAD, INTERFACE, ISOPEN, LANGUAGE, "
    "LIMITED, LOOP, MAXLEN, NAME, NATURAL, NATURALN, NEW, NEXTVAL, NOTFOUND, NUMBER_BASE, OLD, "
    "OPEN, OUT, PACKAGE, PARALLEL_ENABLE, PARTITION, PASCAL, POSITIVE, POSITIVEN, PRAGMA, "
    "PRIVATE, PROCEDURE, RAISE, RANGE, RECORD, REF, REFERENCING, RELEASE, REMR, "
    "RESTRICT_REFERENCES, RETURN, REVERSE, ROLLBACK, ROWCOUNT, ROWTYPE, RUN, SAVEPOINT, SCHEMA, "
    "SELF, SEPARATE, SERIALLY_REUSABLE, SPACE, SQL, SQLERROR, STANDARD, STATEMENT, STRUCT, "
    "SUBTYPE, TABAUTH, TABLES, TASK, TDO, TERMINATE, TRUE, TYPE, USE, VARYING, VIEWS, WHEN, "
    "WHILE, WORK, WRITE, XOR";

// The accepted abbreviations are written out one by one, since the lookup does not match prefixes.
// The shorter DESC belongs to kOracleKeywords and is therefore a reserved word, not a command.
constexpr std::string_view kOracleSQLPlusCommands =
    "DISCONNECT, DISCONNEC, DISCONNE, DISCONN, DISCON, DISCO, DISC, DESCRIBE, DESCRIB, DESCRI, "
    "DESCR";

// The dialect has this single list, so type names such as char and functions such as avg are
// reported as tokKey too.
constexpr std::string_view kSybaseKeywords =
    "absolute, action, add, after, alias, all, allocate, alter, and, any, are, arith_overflow, "
    "as, asc, assertion, async, at, authorization, avg, before, begin, between, bit, bit_length, "
    "boolean, both, breadth, break, browse, bulk, by, call, cascade, cascaded, case, cast, "
    "catalog, char, char_convert, char_length, character, character_length, check, checkpoint, "
    "close, clustered, coalesce, collate, collation, column, commit, completion, compute, "
    "confirm, connect, connection, constraint, constraints, continue, controlrow, convert, "
    "corresponding, count, create, cross, current, current_date, current_time, "
    "current_timestamp, current_user, cursor, cycle, data, database, date, day, dbcc, "
    "deallocate, dec, decimal, declare, default, deferrable, deferred, delete, depth, desc, "
    "describe, descriptor, diagnostics, dictionary, dis, disconnect, distinct, domain, double, "
    "drop, dummy, dump, each, else, elseif, en, end, endtran, equals, errlvl, errordata, "
    "errorexit, escape, except, exception, exclusive, exec, execute, exists, exit, exp_row_size, "
    "external, extract, false, fetch, fillfactor, first, float, for, foreign, found, from, full, "
    "general, get, global, go, goto, grant, group, having, holdlock, hour, identity, "
    "identity_gap, identity_insert, identity_start, if, ignore, immediate, in, index, indicator, "
    "initially, inner, input, insensitive, insert, install, int, integer, intersect, interval, "
    "into, is, isolation, jar, join, key, kill, language, last, leading, leave, left, less, "
    "level, like, limit, lineno, load, local, lock, loop, lower, match, max, max_rows_per_page, "
    "min, minute, mirror, mirrorexit, modify, module, month, names, national, natural, nchar, "
    "new, next, no, noholdlock, nonclustered, none, not, null, nullif, numeric, "
    "numeric_truncation, object, octet_length, of, off, offsets, oid, old, on, once, online, "
    "only, open, operation, operators, option, or, order, others, outer, output, over, overlaps, "
    "pad, parameters, partial, partition, pendant, perm, permanent, plan, position, precision, "
    "preorder, prepare, preserve, primary, print, prior, private, privileges, proc, procedure, "
    "processexit, protected, proxy_table, public, quiesce, raiserror, read, readpast, readtext, "
    "real, reconfigure, recursive, ref, reference, referencing, relative, remove, reorg, "
    "replace, replication, reservepagegap, resignal, restrict, return, returns, revoke, right, "
    "role, rollback, routine, row, rowcount, rows, rule, save, savepoint, schema, scroll, "
    "search, second, section, select, sensitive, sequence, session_user, set, setuser, shared, "
    "shutdown, signal, similar, size, smallint, some, space, sql, sqlcode, sqlerror, "
    "sqlexception, sqlstate, statistics, stripe, structure, substring, sum, syb_identity, "
    "syb_restree, system_user, table, temp, temporary, test, textsize, then, there, time, "
    "timestamp, timezone_hour, timezone_minute, to, trailing, tran, transaction, translate, "
    "translation, trigger, trim, true, truncate, tsequal, type, under, union, unique, unknown, "
    "unpartition, update, upper, usage, use, user, user_option, using, value, values, varchar, "
    "variable, varying, view, virtual, visible, wait, waitfor, when, whenever, where, while, "
    "with, without, work, write, writetext, year, zone";

// The one-letter word C is a type name in this list, so in the Ingres dialect a column called "c"
// is drawn as a data type.
constexpr std::string_view kIngresTypes =
    "BYTE, C, CHAR, CHARACTER, DATE, DECIMAL, FLOAT, FLOAT4, FLOAT8, INTEGER, INTEGER1, "
    "INTEGER2, INTEGER4, LONG, MONEY, OBJECT_KEY, SECURITY_LABEL, SHORT, SMALLINT, TABLE_KEY, "
    "TEXT, VARCHAR, VARYING";

constexpr std::string_view kIngresKeywords =
    "ABORT, ACTIVATE, ADD, ADDFORM, AFTER, AGGREGATE, ALL, ALTER, AND, APPEND, ARRAY, AS, ASC, "
    "AT, AUDIT_LOG, AUTHORIZATION, AUTOCOMMIT, AVGU, BEFORE, BEGIN, BETWEEN, BREAKDISPLAY, BY, "
    "BYREF, CACHE, CALL, CALLFRAME, CALLPROC, CASCADE, CHECK, CLEAR, CLEARROW, CLOSE, COLUMN, "
    "COMMAND, COMMENT, COMMIT, CONNECT, CONSTRAINT, CONTINUE, COPY, COUNTU, CPUFACTOR, CREATE, "
    "CURRENT, CURRENT_USER, CURSOR, DATA, DATAHANDLER, DATE_FORMAT, DBEVENT, DDL_CONCURRENCY, "
    "DEADLOCK, DECLARE, DEFAULT, DEFERRED, DEFINE, DELETE, DELETEROW, DESC, DESCRIBE, "
    "DESCRIPTOR, DESTROY, DIRECT, DISABLE, DISCONNECT, DISPLAY, DISTINCT, DISTRIBUTE, DO, DOWN, "
    "DROP, ELSE, ELSEIF, ENABLE, END, ENDDATA, ENDDISPLAY, ENDFORMS, ENDIF, ENDLOOP, "
    "ENDRETRIEVE, ENDSELECT, ENDWHILE, ERROR, ESCAPE, EXCLUDE, EXCLUDING, EXEC, EXECUTE, EXISTS, "
    "EXIT, FETCH, FIELD, FINALIZE, FOR, FOREIGN, FORMDATA, FORMINIT, FORMS, FROM, FULL, GET, "
    "GETFORM, GETOPER, GETROW, GLOBAL, GOTO, GRANT, GRANTED, HAVING, HELP, HELP_FORMS, HELP_FRS, "
    "HELPFILE, IDENTIFIED, IF, IIMESSAGE, IIPRINTF, IIPROMPT, IISTATEMENT, IMMEDIATE, IMPORT, "
    "IN, INCLUDE, INDEX, INDICATOR, INGRES, INITIALIZE, INITTABLE, INNER, INQUIRE_EQUEL, "
    "INQUIRE_FORMS, INQUIRE_FRS, INQUIRE_INGRES, INSERT, INSERTROW, INSTALLATION, INTEGRITY, "
    "INTO, IO_TRACE, IS, J_FREESZ1, J_FREESZ2, J_FREESZ3, J_FREESZ4, J_SORTBUFSZ, JCPUFACTOR, "
    "JOIN, JOINOP, JOURNALING, KEY, LEVEL, LIKE, LINK, LOADTABLE, LOCAL, LOCATION, LOCK_TRACE, "
    "LOG_TRACE, LOGDBEVENTS, LOGGING, MAXCOST, MAXCPU, MAXPAGE, MENUITEM, MESSAGE, MODE, MODIFY, "
    "MODULE, MONEY_FORMAT, MONEY_PREC, MOVE, NATURAL, NEXT, NODEADLOCK, NOECHO, NOIO_TRACE, "
    "NOJIONOP, NOJOURNALING, NOLOCK_TRACE, NOLOG_TRACE, NOLOGDBEVENTS, NOLOGGING, NOMAXCOST, "
    "NOMAXCPU, NOMAXIO, NOMAXPAGE, NOMAXQUERY, NOMAXROW, NOOPTIMIZEONLY, NOPRINTDBEVENTS, "
    "NOPRINTQRY, NOPRINTRULES, NOQEP, NORULES, NOSQL, NOSTATISTICS, NOT, NOTRACE, NULL, OF, ON, "
    "ONLY, OPEN, OPTIMIZEONLY, OPTION, OR, ORDER, OUT, PARAM, PERMIT, PREPARE, PRESERVE, "
    "PRIMARY, PRINT, PRINTDBEVENTS, PRINTQRY, PRINTSCREEN, PRIVILEGES, PROCEDURE, PROMPT, "
    "PUBLIC, PUT, PUTFORM, PUTOPER, PUTROW, QBUFSIZE, QEP, QRY, QUALIFICATION, QUERY_SIZE, "
    "RAISE, RANGE, READONLY, REDISPLAY, REFERENCES, REFERENCING, REGISTER, RELOCATE, REMOVE, "
    "RENAME, REPEAT, REPEATED, REPLACE, REPLICATE, RESTRICT, RESULT_STRUCTURE, RESUME, RET_INTO, "
    "RETRIEVE, RETURN, RETURNING, REVOKE, ROLLBACK, ROWS, RULE, RUN, SAVE, SAVEPOINT, SCHEMA, "
    "SCREEN, SCROLL, SCROLLDOWN, SCROLLUP, SECTION, SECURITY_ALARM, SECURITY_AUDIT, SELECT, "
    "SESSION, SET, SET_4GL, SET_EQUAL, SET_FORMS, SET_FRS, SET_INGRES, SET_SQL, SHORT_REMARK, "
    "SLEEP, SOME, SORT, SORTBUFSIZE, SQL, STATISTICS, STOP, SUBMENU, SUMU, SYNONYM, SYSTEM, "
    "TABLE, TABLEDATA, TEWMPORARY, THEN, TO, TRACE, TRANSACTION, TYPE, UNION, UNIQUE, "
    "UNLOADTABLE, UNTIL, UP, UPDATE, USER, USING, VALIDATE, VALIDROW, VALUES, VIEW, WHEN, "
    "WHENEVER, WHERE, WHILE, WITH, WORK";

// Several words start with "_". They are reached because the constructor gives "_" to IdentProc
// together with the letters, and MakeTables gives it a weight of its own.
constexpr std::string_view kIngresFunctions =
    "_BINTIM, _CPU_MS, _DATE, _DIO_CNT, _ET_SEC, _PFAULT_CNT, _TIME, _VERSION, ABS, ANY, ATAN, "
    "AUTOCOMMIT_STATE, AVG, BIOCNT, CHAREXTRACT, COLLATION, CONCAT, CONNECT_TIME_LIMIT, COS, "
    "COUNT, CREATE_PROCEDURE, CREATE_TABLE, DATABASE, DATE_GMT, DATE_PART, DATE_TRUNC, DB_ADMIN, "
    "DB_DELIMITED_CASE, DB_NAME_CASE, DBA, DBMS_BIO, DBMS_CPU, DBMS_DIO, DBMSINFO, DOW, EXP, "
    "FLATTEN_AGGREGATE, FLATTEN_NONE, FLATTEN_OPTIMIZE, FLATTEN_SINGLETON, GROUP, HEX, "
    "IDLE_TIME_LIMIT, IFNULL, INITIAL_USER, INQUIRE_SQL, INT1, INT2, INT4, INTERVAL, LANGUAGE, "
    "LEFT, LENGTH, LOCATE, LOCKMODE, LOG, LONG_BYTE, LONG_VARCHAR, LOWERCASE, MAX, MAXCONNECT, "
    "MAXIDLE, MAXIO, MAXQUERY, MAXROW, MIN, MOD, NOTRIM, ON_ERROR_STATE, PAD, QUERY_IO_LIMIT, "
    "QUERY_LANGUAGE, QUERY_ROW_LIMIT, RIGHT, ROLE, SECURITY_AUDIT_LOG, SECURITY_AUDIT_STATE, "
    "SECURITY_PRIV, SELECT_SYSCAT, SERVER_CLASS, SESSION_ID, SESSION_PRIORITY, "
    "SESSION_PRIORITY_LIMIT, SESSION_PRIV, SESSION_SECLABEL, SESSION_USER, SHIFT, SIN, SIZE, "
    "SQRT, SQUEEZE, SUM, SYSTEM_USER, TABLE_STATISTICS, TERMINAL, TRANSACTION_STATE, TRIM, "
    "UPDATE_ROWCNT, UPDATE_SYSCAT, UPPERCASE, USERNAME, VARBYTE";
// The lists of each dialect in loading order, with the kind their words give.
struct TKeywordList {
  // Rows of other dialects are skipped by SetSQLDialect, so one dialect's words are loaded at a
  // time and the same word may have another kind elsewhere.
  TSQLDialect Dialect;
  // The token kind stored with each word of the list. IdentProc puts it into tokenKind_ unchanged,
  // so it must be a kind that has a row in kKindAttributes.
  int Kind;
  // A view of a string literal, which lives as long as the program, so the table owns nothing.
  std::string_view Words;
};

using H = TSQLHighlighter;
// A list takes effect only through a row here. A new one has to be added to this table as well as
// defined above, and its words must consist of characters that IdentCharsOf accepts for that
// dialect, or they are cut apart while loading.
constexpr TKeywordList kKeywordLists[] = {
    {sqlStandard, H::tokKey, kStandardKeywords},
    {sqlInterbase6, H::tokDataType, kInterbaseTypes},
    {sqlInterbase6, H::tokFunction, kInterbaseFunctions},
    {sqlInterbase6, H::tokKey, kInterbaseKeywords},
    {sqlMSSQL7, H::tokKey, kMSSQLKeywords},
    {sqlMSSQL7, H::tokDataType, kMSSQLTypes},
    {sqlMSSQL7, H::tokFunction, kMSSQLFunctions},
    {sqlMySQL, H::tokKey, kMySQLKeywords},
    {sqlMySQL, H::tokDataType, kMySQLTypes},
    {sqlMySQL, H::tokFunction, kMySQLFunctions},
    {sqlOracle, H::tokKey, kOracleKeywords},
    {sqlOracle, H::tokDataType, kOracleTypes},
    {sqlOracle, H::tokException, kOracleExceptions},
    {sqlOracle, H::tokFunction, kOracleFunctions},
    {sqlOracle, H::tokComment, kOracleCommentWords},
    {sqlOracle, H::tokDefaultPackage, kOraclePackages},
    {sqlOracle, H::tokPLSQL, kOraclePLSQLKeywords},
    {sqlOracle, H::tokSQLPlus, kOracleSQLPlusCommands},
    {sqlSybase, H::tokKey, kSybaseKeywords},
    {sqlIngres, H::tokDataType, kIngresTypes},
    {sqlIngres, H::tokKey, kIngresKeywords},
    {sqlIngres, H::tokFunction, kIngresFunctions},
};

// Letters weigh 2 to 27 whatever their case, "_" 1, digits 28 to 37; "#" and "$" continue a
// word but weigh nothing.
TVpCharTables MakeTables(bool withAt) {
  // The string fixes which characters carry a word on. The weights that come with the tables are
  // replaced below, so only this part of the result of Make matters for words. "@" is a word
  // character for MSSQL alone; elsewhere it ends a word.
  TVpCharTables t =
      TVpCharTables::Make(withAt ? "0-9A-Z_a-z#$@" : "0-9A-Z_a-z#$", TVpWeightScheme::Folded);
  // Clearing first leaves every character not set below at zero, among them "#" and "$". Such a
  // character still shifts the hash by one multiplication, so "A" and "A#" need not land in the
  // same bucket.
  t.CharWeight.fill(0);
  // Both cases get one weight, which makes the hash blind to case. "A" gives 2 and "S" gives 20,
  // so "AS", "as" and "As" all hash to 2 * kHashMultiplier + 20 before the mask.
  for (unsigned c = 'A'; c <= 'Z'; ++c)
    t.CharWeight[c] = t.CharWeight[c - 'A' + 'a'] = static_cast<std::int32_t>(c - 'A' + 2);
  // Digits carry on from where the letters stop: "Z" weighs 27, "0" weighs 28 and "9" weighs 37,
  // so no digit shares a weight with a letter.
  for (unsigned c = '0'; c <= '9'; ++c)
    t.CharWeight[c] = static_cast<std::int32_t>(c - '0' + 28);
  // 1 is the value left free below the letters, and "@" takes 38, the next one after "9". A weight
  // of zero thus remains for characters without a value of their own.
  t.CharWeight['_'] = 1;
  if (withAt) t.CharWeight['@'] = 38;
  return t;
}

// The attributes, in the order they are made.
enum : std::size_t {
  // These numbers are row indexes into kAttributes and arguments of DescribedAttribute. Inserting
  // or moving a name here calls for the same change in kAttributes, or the attributes after it are
  // fetched from the wrong rows.
  attComment,
  attDataType,
  attDefaultPackage,
  attException,
  attFunction,
  attIdentifier,
  attKey,
  attNumber,
  attPlsql,
  attSpace,
  attSqlPlus,
  attString,
  attSymbol,
  attVariable
};

// One row for each att constant, in the same order. The kinds in kKindAttributes follow another
// order: there the space attribute comes before the PL/SQL one, while here PL/SQL comes first. The
// two tables must not be lined up by position.
constexpr TVpAttributeDescription kAttributes[] = {
    {.Name = "Comment", .Style = {fsItalic}, .Category = catComment},
    {.Name = "Data type", .Style = {fsBold}},
    {.Name = "Default packages", .Style = {fsBold}, .StoredKey = "DefaultPackageAttri"},
    {.Name = "Exception", .Style = {fsItalic}},
    {.Name = "Function", .Style = {fsBold}},
    {.Name = "Identifier", .Category = catIdentifier},
    {.Name = "Reserved word", .Style = {fsBold}, .Category = catKeyword, .StoredKey = "KeyAttri"},
    {.Name = "Number"},
    {.Name = "Reserved word (PL/SQL)", .Style = {fsBold}, .StoredKey = "PLSQLAttri"},
    {.Name = "Space", .Category = catWhitespace},
    {.Name = "SQL*Plus command", .Style = {fsBold}, .StoredKey = "SQLPlusAttri"},
    {.Name = "String", .Category = catString},
    {.Name = "Symbol"},
    {.Name = "Variable"},
};

// The row of each token kind's attribute. Stray characters are drawn as identifiers; the end of
// line has no attribute.
constexpr int kKindAttributes[] = {
    attComment, attDataType, attDefaultPackage, attException, attFunction, attIdentifier,
    attKey,     attNone,     attNumber,         attSpace,     attPlsql,    attSqlPlus,
    attString,  attSymbol,   attIdentifier,     attVariable};

// The settings file keeps the dialect by its name.
constexpr std::string_view kStoredOptions[] = {"SQLDialect"};

}  // namespace

const TVpHighlighterClass TSQLHighlighter::kClass{"TSQLHighlighter"};

// The constructor hands this to both MakeAttributes and Describe. It is shared by all instances,
// and the arrays it names are constants with static storage, so nothing in it needs to be freed or
// copied.
const TVpLanguageDescription TSQLHighlighter::kDescription{
    .ComponentName = "SQLHighlighter1",
    .ShortName = "sql",
    .DisplayName = "SQL",
    .Filter = "SQL files (*.sql)|*.sql",
    .LineComment = "--",
    .BlockCommentOpen = "/*",
    .BlockCommentClose = "*/",
    .Attributes = kAttributes,
    .KindAttributes = kKindAttributes,
    .MainSectionPlace = 14,
    .StoredOptions = kStoredOptions,
};

// The tables are made on the first call and then shared. tables_ can hold their address without
// owning it, since they are never rebuilt. They serve the dialects other than MSSQL for hashing,
// and all dialects for the comparison in the keyword lookup.
const TVpCharTables& TSQLHighlighter::FirstTables() {
  static const TVpCharTables tables = MakeTables(false);
  return tables;
}

// Differs from FirstTables in one character: "@" continues a word and weighs 38. Only the MSSQL
// dialect scans with these tables.
const TVpCharTables& TSQLHighlighter::SecondTables() {
  static const TVpCharTables tables = MakeTables(true);
  return tables;
}

// A value past sqlIngres gives an empty view instead of reading beyond the end of the names. The
// text behind a returned name is a literal and stays valid.
std::string_view TSQLHighlighter::DialectName(TSQLDialect dialect) {
  return dialect <= sqlIngres ? kDialectNames[dialect] : std::string_view();
}

// The reverse of DialectName, blind to the case of ASCII letters and independent of the locale.
// "SQLORACLE" matches "sqlOracle" at index 4 and returns that index as the dialect. An unknown or
// empty name gives nullopt, so the caller has to decide what to do with it.
std::optional<TSQLDialect> TSQLHighlighter::DialectByName(std::string_view name) {
  auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
  for (std::size_t d = 0; d < std::size(kDialectNames); ++d) {
    const std::string_view known = kDialectNames[d];
    // Equal lengths are required before comparing, so one index is valid for both texts and a mere
    // prefix such as "sqlMS" cannot match.
    if (known.size() != name.size()) continue;
    std::size_t i = 0;
    while (i < name.size() && lower(known[i]) == lower(name[i]))
      ++i;
    // The loop stops early at the first difference, so reaching the full length means that all
    // characters agreed.
    if (i == name.size()) return static_cast<TSQLDialect>(d);
  }
  return std::nullopt;
}

// Sets up an instance in an order that matters: attributes are made before they are fetched and
// connected, the handler table is filled before single entries are replaced, and the dialect comes
// last, because loading it ends in a change notification that should find everything in place.
TSQLHighlighter::TSQLHighlighter() : TVpLineScanner(tokNull), tables_(&FirstTables()) {
  RegisterHighlighterClass(&kClass);
  // Nothing scanned yet: the kind starts at zero like every other field.
  tokenKind_ = tokComment;

  // Has to come before the DescribedAttribute calls, which pick out the attributes made here by
  // their row.
  MakeAttributes(kDescription);
  commentAttri_ = DescribedAttribute(attComment);
  dataTypeAttri_ = DescribedAttribute(attDataType);
  defaultPackageAttri_ = DescribedAttribute(attDefaultPackage);
  exceptionAttri_ = DescribedAttribute(attException);
  functionAttri_ = DescribedAttribute(attFunction);
  identifierAttri_ = DescribedAttribute(attIdentifier);
  keyAttri_ = DescribedAttribute(attKey);
  numberAttri_ = DescribedAttribute(attNumber);
  plsqlAttri_ = DescribedAttribute(attPlsql);
  spaceAttri_ = DescribedAttribute(attSpace);
  sqlPlusAttri_ = DescribedAttribute(attSqlPlus);
  stringAttri_ = DescribedAttribute(attString);
  symbolAttri_ = DescribedAttribute(attSymbol);
  variableAttri_ = DescribedAttribute(attVariable);
  // Done once the attributes exist, so that a later change to one of them reaches
  // NotifyAttributeChange.
  ConnectAttributes(TVpNotifyEvent::Of<&TSQLHighlighter::NotifyAttributeChange>(this));

  // This is the default for every character, so it has to run before the SetHandler calls: they
  // overwrite single entries, and filling afterwards would wipe them.
  handlers_.fill(
      &H::OneCharProc<tokSymbol>);  // "(", ")", ",", ".", ";", "?", "[", "]", "{", "}", "~"
  SetLineHandlers<tokNull, tokSpace>(handlers_);
  // Only letters and "_" start a word, though digits, "#" and "$" may continue one. "tmp#1" is
  // thus one word, while in "#tmp" the "#" goes to its own handler first and "tmp" follows as a
  // word.
  SetHandler(handlers_, TVpCharClass("A-Z_a-z"), &H::IdentProc);
  // Dates and ranges of digits stay one number, but ".." (as in "1..5") is not part of it.
  SetHandler(handlers_, kVpDigits, &H::NumberRunProc<tokNumber, kNumber>);
  // The two quotes have separate handlers because their strings end differently: a single-quoted
  // one may run on over several lines, a double-quoted one stops at the end of its line.
  SetHandler(handlers_, "'", &H::StringProc);
  SetHandler(handlers_, "\"", &H::DoubleQuoteProc);
  // Whether these start a variable depends on the dialect. VariableProc decides that while
  // scanning, so the handler table does not have to be rebuilt when the dialect changes.
  SetHandler(handlers_, ":@", &H::VariableProc);
  SetHandler(handlers_, "-", &H::MinusProc);
  SetHandler(handlers_, "/", &H::SlashProc);
  SetHandler(handlers_, "<", &H::DoubledProc<tokSymbol>);
  SetHandler(handlers_, "=>", &H::OneOrTwoProc<tokSymbol, "=>">);
  SetHandler(handlers_, "&", &H::OneOrTwoProc<tokSymbol, "&=">);
  SetHandler(handlers_, "|", &H::OneOrTwoProc<tokSymbol, "|=">);
  SetHandler(handlers_, "+", &H::OneOrTwoProc<tokSymbol, "+=">);
  SetHandler(handlers_, "!%*^", &H::OneOrTwoProc<tokSymbol, "=">);
  // This concerns "#" and "$" only where no word is running. Inside a word IdentProc has already
  // taken them, as both character tables count them as word characters.
  SetHandler(handlers_, "#$\\`", &H::OneCharProc<tokUnknown>);
  // Bytes outside ASCII are not word characters in either table, so they end a word. In UTF-8 text
  // an accented letter inside a name therefore splits the name into several tokens.
  SetHandlerRange(handlers_, 127, 255, &H::OneCharProc<tokUnknown>);

  Describe(kDescription);
  // A new instance speaks the Sybase dialect; the application then chooses its own.
  SetSQLDialect(sqlSybase);
}

// This set is narrower than what the scanner takes as a word. "#" and "$" continue a word in both
// tables, yet only the Oracle set contains them, so in Sybase "a#b" is one token although "#" is
// not in the set returned here.
const TVpCharSet& TSQLHighlighter::IdentChars() const {
  return IdentCharsOf(dialect_);
}

// Reloads the keywords for another dialect. The steps depend on each other: the old words go
// first, then tables_ is switched, and only then are words added, because the add function hashes
// them with *tables_. A value past sqlIngres is ignored.
void TSQLHighlighter::SetSQLDialect(TSQLDialect value) {
  // Setting the current dialect again does nothing, not even a notification. The constructor
  // depends on this test too: had dialect_ already held sqlSybase there, its call would return
  // here and leave keywords_ empty.
  if (value == dialect_ || value > sqlIngres) return;
  dialect_ = value;
  // Without this, words of the previous dialect would still be found, and after a change to or
  // from MSSQL they would also have been hashed with the other tables.
  keywords_.Clear();
  // Must stay ahead of the loop. Words hashed with one pair of weights and looked up with another
  // could sit in buckets where IdentProc does not search.
  tables_ = value == sqlMSSQL7 ? &SecondTables() : &FirstTables();
  auto add = [this](std::string_view word, int kind) {
    const std::string w(word);  // the hash reads up to the first non-word character
    int len = 0;
    // The length is an output that loading has no use for; IdentProc calls the same function and
    // needs it. Using the same multiplier, mask and tables in both is what makes a word typed in
    // the editor reach the entry stored here.
    const int bucket = ChainHash(*tables_, w.c_str(), kHashMultiplier, kHashMask, len);
    keywords_.AddEntry(bucket, std::make_unique<TVpHashEntry>(w, kind));
  };
  // Each matching list is cut with the dialect's own character set, so commas, blanks and other
  // characters outside that set only separate words.
  for (const TKeywordList& list : kKeywordLists)
    if (list.Dialect == value) ForEachKeyword(list.Kind, list.Words, IdentCharsOf(value), add);
  // Comes after loading, so that whoever reacts by scanning the text again already sees the new
  // keywords.
  NotifyAttributeChange(this);
}

// Tells whether a word belongs to the current dialect's reserved vocabulary. Only the leading run
// of word characters counts, so "select x" is answered as "select". The scanning state is left
// alone, which allows calls between two tokens.
bool TSQLHighlighter::IsKeyword(std::string_view word) const {
  std::uint32_t h = 0;
  int len = 0;
  // Repeats the hash of ChainHash by hand, because a string_view need not end in a terminator and
  // the length has to be checked before each character is read. The formula must stay in step with
  // the one used for loading, or stored words would no longer be found.
  while (static_cast<std::size_t>(len) < word.size() && tables_->IsWord(word[len]))
    h = h * kHashMultiplier + static_cast<std::uint32_t>(tables_->Weight(word[len++]));
  // Masking happens once at the end, and the unsigned arithmetic wraps on long words without
  // undefined behaviour. tokIdentifier is what comes back when no entry matches.
  const int kind = LookupKeyword(keywords_, FirstTables(), static_cast<int>(h & kHashMask),
                                 word.data(), len, tokIdentifier);
  // The kinds left out are deliberate cases of the default branch: with Oracle, REM (tokComment)
  // and DISCONNECT (tokSQLPlus) are in the keyword table and still give false, just like a word
  // that is not listed.
  switch (kind) {
    case tokDataType:
    case tokDefaultPackage:
    case tokException:
    case tokFunction:
    case tokKey:
    case tokPLSQL:
      return true;
    default:
      return false;
  }
}

// ---------------------------------------------------------------------------------------------
// Scanning

void TSQLHighlighter::NextToken() {
  // Must be recorded before a handler moves run_, as the token is the text between the two
  // positions.
  tokenPos_ = run_;
  // An open comment or string takes precedence over the character, since "--" or a letter inside
  // it has no meaning of its own. range_ is the only thing that carries this state from one line
  // to the next.
  switch (range_) {
    case rngComment:
      CommentContinued();
      break;
    case rngString:
      StringProc();
      break;
    default:
      Dispatch(handlers_);
  }
}

// Takes a word starting at the current position and gives it the kind of its list, or
// tokIdentifier. It is reached for letters and "_", and from VariableProc for "@@" in MSSQL. In
// both cases the first character is a word character in *tables_, so the token is never empty.
void TSQLHighlighter::IdentProc() {
  const char* const p = At();
  int len = 0;
  // One pass gives both the bucket and the length of the word. The tables must be those the
  // keywords were loaded with, hence tables_ and not a fixed pair.
  const int bucket = ChainHash(*tables_, p, kHashMultiplier, kHashMask, len);
  tokenKind_ = LookupKeyword(keywords_, FirstTables(), bucket, p, len, tokIdentifier);
  run_ += len;
  // The remark words of SQL*Plus scripts make the rest of the line a comment.
  if (tokenKind_ == tokComment) ForwardToLineEnd();
}

// Scans a single-quoted string, from its opening quote or from the start of a line that continues
// one. A doubled quote needs no special case: 'it''s' is read as 'it' and then 's', two adjoining
// string tokens that are drawn alike.
void TSQLHighlighter::StringProc() {
  const char* p = At();
  if (*p == '\0') {  // an empty line, or the end of one, inside a continued string
    // run_ and range_ stay as they are: the line is reported as finished, and the next one starts
    // inside the string again.
    tokenKind_ = tokNull;
    return;
  }
  tokenKind_ = tokString;
  // A quote that opens a line inside a string closes it; any other quote opens one.
  if (run_ != 0 || range_ != rngString || *p != '\'') {
    // Set before looking for the end, so that a string without a closing quote on this line leaves
    // rngString behind and the next line goes on with it.
    range_ = rngString;
    // Starting one character on steps over the opening quote, which would otherwise be taken for
    // the closing one. It also guarantees progress when the current character is a line feed or
    // carriage return.
    p = SkipUntil(p + 1, kVpLineEndsOr<'\''>);
  }
  // Reached with p at a closing quote, at a line end, or, if the block above was skipped, at the
  // quote that opens the line. In that last case the token is this one quote.
  if (*p == '\'') {
    ++p;
    range_ = rngNormal;
  }
  MoveTo(p);
}

// Scans a double-quoted string, which ends at its closing quote or at the end of the line. range_
// is not touched, so an unclosed quote cannot affect the next line. For "a\"b" the skip stops at
// the backslash, jumps over the pair, stops at the last quote and gives a token of six characters.
void TSQLHighlighter::DoubleQuoteProc() {
  tokenKind_ = tokString;
  const char* p = At(1);
  for (;;) {
    p = SkipUntil(p, kDoubleStop);
    // This test has to come before p[1] is read: at the terminator there is no next character to
    // look at.
    if (kVpLineEnds[*p]) break;  // never continues on the next line
    // An escaped quote and a doubled one belong to the string.
    if (p[1] == '"') {
      // p stands on a backslash or a quote and the next character is a quote. Passing both at once
      // keeps the second one from being seen as the closing quote.
      p += 2;
      continue;
    }
    // Steps over the single stop character and then checks which one it was. A quote ends the
    // string and is included in the token; a backslash before some other character is ordinary
    // text, and the search goes on.
    ++p;
    if (p[-1] == '"') break;
  }
  MoveTo(p);
}

// Decides by dialect whether "@" or ":" starts a variable. "@" does so except in MySQL and Oracle,
// and ":" does so in Oracle and Ingres only; otherwise the character is a symbol by itself. So
// ":id" is one variable in Oracle, but a symbol and a word in Sybase.
void TSQLHighlighter::VariableProc() {
  const char c = Ch();
  if (c == '@') {
    // Global variables of MSSQL ("@@ERROR") are words of its function list.
    if (dialect_ == sqlMSSQL7 && Ch(1) == '@') {
      // Works because SecondTables, in use for MSSQL, counts "@" as a word character, so the whole
      // of "@@ERROR" is hashed. A name that is not in the function list comes out as an
      // identifier, not as a variable.
      IdentProc();
      return;
    }
    if (dialect_ == sqlMySQL || dialect_ == sqlOracle) {
      Take(tokSymbol, 1);
      return;
    }
  } else if (dialect_ != sqlOracle && dialect_ != sqlIngres) {
    Take(tokSymbol, 1);
    return;
  }
  tokenKind_ = tokVariable;
  // Starting after the prefix makes the token at least one character long, even when no word
  // character follows. With MSSQL a further "@" inside the name is taken too, since tables_ then
  // includes it.
  const char* p = At(1);
  while (tables_->IsWord(*p))
    ++p;
  MoveTo(p);
}

// Carries on a block comment that was open when the line began. Line ends get tokens of their own
// kind, so they are not part of the comment token, and range_ stays rngComment across them.
void TSQLHighlighter::CommentContinued() {
  switch (Ch()) {
    case '\0':
      NullProc<tokNull>();
      break;
    case '\n':
      LineFeedProc<tokSpace>();
      break;
    case '\r':
      CarriageReturnProc<tokSpace>();
      break;
    default:
      tokenKind_ = tokComment;
      if (ForwardPastPair(At(), kCommentStop, '*', '/')) range_ = rngNormal;
  }
}

// "--" starts a comment in all dialects, with no blank required after it. Since range_ is not
// changed, the comment cannot outlast its line. A "-" directly after a digit does not get here, as
// it is taken into the number.
void TSQLHighlighter::MinusProc() {
  if (Ch(1) == '-') {
    tokenKind_ = tokComment;
    ForwardToLineEnd();
  } else {
    Take(tokSymbol, 1);
  }
}

// Tells a block comment from "/=" and a plain "/" by the second character. Reading that character
// is fine at the end of a line, where it is the terminator and leads to the default branch.
void TSQLHighlighter::SlashProc() {
  switch (Ch(1)) {
    case '*':
      // Assumes the comment stays open until the closing pair is found, so that a comment reaching
      // the end of the line is picked up by CommentContinued on the next one.
      range_ = rngComment;
      tokenKind_ = tokComment;
      if (ForwardPastPair(At(2), kCommentStop, '*', '/')) range_ = rngNormal;
      break;
    case '=':
      Take(tokSymbol, 2);
      break;
    default:
      Take(tokSymbol, 1);
  }
}

}  // namespace vp
