-- Balvora: Operators and the view the station reads them through. Run on the station's local database.
-- Generated from the station's table declarations; keep in step with src/data/tablelayout.cpp.

CREATE TABLE usuario (
    COD_USUARIO INT IDENTITY(1,1) NOT NULL PRIMARY KEY,
    NOME VARCHAR(50),
    PWD VARCHAR(10),
    USERID VARCHAR(10),
    FINGERID VARCHAR(10),
    SAMPLENUMBER VARCHAR(10),
    TEXTENCODEFIR VARCHAR(MAX),
    TEXTENCODEFIR2 VARCHAR(MAX),
    ULTATUAL DATETIME,
    ENABLED BIT
)
GO

CREATE INDEX IX_USUARIO_NOME ON usuario (NOME)
GO

CREATE VIEW vw_usuario_integracaobalanca AS
SELECT COD_USUARIO, NOME, PWD, USERID, FINGERID, SAMPLENUMBER, TEXTENCODEFIR, TEXTENCODEFIR2, ULTATUAL, ENABLED
FROM usuario
GO

